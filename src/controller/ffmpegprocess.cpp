#include "controller/ffmpegprocess.h"

#include <csignal>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace Tilewright {

FfmpegProcess::FfmpegProcess(QObject *parent)
    : QProcess(parent)
    , m_parentPid(::getpid())
{
}

void FfmpegProcess::setupChildProcess()
{
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the request took effect; then the
    // child was already given to another parent and must not run.
    if (static_cast<qint64>(::getppid()) != m_parentPid)
        ::_exit(127);
#endif
}

} // namespace Tilewright
