#pragma once

#include <QProcess>

namespace Tilewright {

// The QProcess every ffmpeg run uses. On Linux the child asks the kernel to
// be killed (SIGKILL) when the thread that started it ends, so a killed
// program leaves no ffmpeg behind to finish later and write over a target.
// A child whose parent is already gone by the time it runs ends at once.
class FfmpegProcess : public QProcess
{
    Q_OBJECT

public:
    explicit FfmpegProcess(QObject *parent = nullptr);

protected:
    // Runs in the child between fork and exec: async-signal-safe calls only.
    void setupChildProcess() override;

private:
    // This process's id, read in the parent before each fork.
    qint64 m_parentPid = 0;
};

} // namespace Tilewright
