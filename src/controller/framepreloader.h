#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

namespace Tilewright {
namespace V1 {

// Loads the frame images of an import into the shared image cache, one file
// after another in the list's order, on a thread of its own, so that the GUI
// thread adds the frames while the next images load. Each image is loaded as
// a tile would load it (the provider reports it, or records the failure),
// and its size then reaches the GUI thread as loaded(ticket, id, size), in
// the list's order; an invalid size for a file that could not be read.
// Tickets are unique among all preloaders of the process.
//
// With Runs::EndPrevious (an import's loads) a new start or cancel() ends
// the previous run after the image it is loading; its later results are not
// delivered. With Runs::Queue every run is loaded in full, one after the
// other, until cancel() ends them all.
class FramePreloader : public QObject
{
    Q_OBJECT

public:
    enum class Runs { EndPrevious, Queue };

    explicit FramePreloader(QObject *parent = nullptr, Runs runs = Runs::EndPrevious);
    ~FramePreloader() override;

    // Starts loading the ids; returns the run's ticket (never 0).
    int start(const QStringList &ids);
    void cancel();
    // cancel(), then waits until the image being loaded is done.
    void stop();

signals:
    void loaded(int ticket, const QString &id, const QSize &size);

private:
    static int nextTicket();

    QThreadPool m_pool;
    const Runs m_runs;
    // A run goes on, and its results are delivered, while this is what it
    // was when the run started.
    std::atomic<int> m_generation{0};
};

} // namespace V1
} // namespace Tilewright
