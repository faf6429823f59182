#include "app/signalquitter.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Tilewright {

namespace {

const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int signalCount = int(sizeof quitSignals / sizeof quitSignals[0]);

// The write end of the running quitter's pipe, -1 while there is none.
volatile sig_atomic_t writeEnd = -1;
struct sigaction previous[signalCount];

extern "C" void onQuitSignal(int number)
{
    const int savedErrno = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        ssize_t written;
        do {
            written = ::write(fd, &byte, 1);
        } while (written < 0 && errno == EINTR);
    }
    errno = savedErrno;
}

} // namespace

SignalQuitter::SignalQuitter(QObject *parent)
    : QObject(parent)
{
    if (writeEnd >= 0) {
        qWarning("Signal handling is already set up");
        return;
    }
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for signal handling: %s", std::strerror(errno));
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalQuitter::readSignal);
    writeEnd = m_pipe[1];

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    m_installed = true;
    for (int i = 0; i < signalCount; ++i) {
        if (::sigaction(quitSignals[i], &action, &previous[i]) != 0) {
            qWarning("Could not handle signal %d: %s", quitSignals[i], std::strerror(errno));
            m_installed = false;
        }
    }
}

SignalQuitter::~SignalQuitter()
{
    if (m_pipe[1] < 0)
        return;
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(quitSignals[i], &previous[i], nullptr);
    writeEnd = -1;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

bool SignalQuitter::isInstalled() const
{
    return m_installed;
}

int SignalQuitter::caughtSignal() const
{
    return m_caught;
}

int SignalQuitter::exitCode() const
{
    return m_caught ? 128 + m_caught : 0;
}

void SignalQuitter::readSignal()
{
    unsigned char byte = 0;
    int number = 0;
    while (::read(m_pipe[0], &byte, 1) == 1)
        number = byte;
    if (!number)
        return;
    if (!m_caught)
        m_caught = number;
    qInfo("Signal %d: quitting", number);
    emit quitRequested(number);
    QCoreApplication::quit();
}

} // namespace Tilewright
