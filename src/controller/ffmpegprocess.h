#pragma once

#include <QProcess>

namespace Tilewright {

// The QProcess every ffmpeg run uses. On Linux the child asks the kernel to
// be killed (SIGKILL) when the thread that started it ends, so a killed
// program leaves no ffmpeg behind to finish later and write over a target.
// A child whose parent is already gone by the time it runs ends at once.
// While it runs it is listed for the emergency clean-up, which kills it when
// a signal finds the application's thread too busy to end it.
class FfmpegProcess : public QProcess
{
    Q_OBJECT

public:
    explicit FfmpegProcess(QObject *parent = nullptr);
    ~FfmpegProcess() override;

    using QProcess::start;
    // QProcess::start, then the child is listed at once: the application's
    // thread may be too busy to see it start for a long time.
    void start(QIODevice::OpenMode mode = QIODevice::ReadWrite);

protected:
    // Runs in the child between fork and exec: async-signal-safe calls only.
    void setupChildProcess() override;

private:
    // This process's id, read in the parent before each fork.
    qint64 m_parentPid = 0;
    // The running child as listed for the emergency clean-up, 0 for none.
    qint64 m_listedPid = 0;
    void unlist();
};

} // namespace Tilewright
