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
// thread adds the frames while the next image loads. Each image is loaded as
// a tile would load it (the provider reports it, or records the failure),
// and its size then reaches the GUI thread as loaded(ticket, id, size), in
// the list's order; an invalid size for a file that could not be read.
// A new start or cancel() ends the previous run after the image it is
// loading; its later results are not delivered.
class FramePreloader : public QObject
{
    Q_OBJECT

public:
    explicit FramePreloader(QObject *parent = nullptr);
    ~FramePreloader() override;

    // Starts loading the ids; returns the run's ticket (never 0).
    int start(const QStringList &ids);
    void cancel();
    // cancel(), then waits until the image being loaded is done.
    void stop();

signals:
    void loaded(int ticket, const QString &id, const QSize &size);

private:
    QThreadPool m_pool;
    std::atomic<int> m_ticket{0};
};

} // namespace V1
} // namespace Tilewright
