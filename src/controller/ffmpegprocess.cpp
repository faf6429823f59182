#include "controller/ffmpegprocess.h"

#include "platform/emergencycleanup.h"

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
    connect(this, &QProcess::started, this, [this] {
        if (processId() == m_listedPid)
            return;
        unlist();
        m_listedPid = processId();
        EmergencyCleanup::addProcess(m_listedPid);
    });
    connect(this, &QProcess::stateChanged, this, [this](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            unlist();
    });
}

FfmpegProcess::~FfmpegProcess()
{
    // QProcess's end kills and reaps a child still running.
    unlist();
}

void FfmpegProcess::start(QIODevice::OpenMode mode)
{
    QProcess::start(mode);
    if (state() != QProcess::NotRunning && processId() > 0 && processId() != m_listedPid) {
        unlist();
        m_listedPid = processId();
        EmergencyCleanup::addProcess(m_listedPid);
    }
}

void FfmpegProcess::unlist()
{
    if (m_listedPid)
        EmergencyCleanup::removeProcess(m_listedPid);
    m_listedPid = 0;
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
