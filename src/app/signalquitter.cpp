#include "app/signalquitter.h"

#include "platform/emergencycleanup.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace Tilewright {

namespace {

const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int signalCount = int(sizeof quitSignals / sizeof quitSignals[0]);

// The write end of the running quitter's pipe, -1 while there is none.
volatile sig_atomic_t writeEnd = -1;
struct sigaction previous[signalCount];

// Runs on whichever thread the signal reaches.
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

// The byte the destructor writes to wake the watcher for its end; no signal
// has the number 0.
constexpr unsigned char stopByte = 0;

} // namespace

constexpr std::chrono::milliseconds SignalQuitter::defaultAnswerGrace;
constexpr std::chrono::milliseconds SignalQuitter::defaultShutdownGrace;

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
    try {
        m_watcher = std::thread(&SignalQuitter::watch, this);
    } catch (const std::system_error &error) {
        qWarning("No thread for signal handling: %s", error.what());
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    writeEnd = m_pipe[1];

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Not reset as it fires: a later signal must not end the process the
    // default way while the first one's clean-up runs.
    action.sa_flags = SA_RESTART;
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
    // After a quit by a signal the rest of the shutdown runs now, and the
    // temporary folders go only at its end: the handlers stay, writing
    // nowhere, so that a later signal cannot cut it short.
    const bool quitting = m_caught.load() != 0;
    if (!quitting) {
        for (int i = 0; i < signalCount; ++i)
            ::sigaction(quitSignals[i], &previous[i], nullptr);
    }
    writeEnd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    ssize_t written;
    do {
        written = ::write(m_pipe[1], &stopByte, 1);
    } while (written < 0 && errno == EINTR);
    // A watcher busy with the emergency clean-up ends the process there.
    m_watcher.join();
    // A handler still running may have read the write end before it was
    // withdrawn: while the handlers stay, so does the pipe.
    if (!quitting) {
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
}

bool SignalQuitter::isInstalled() const
{
    return m_installed;
}

int SignalQuitter::caughtSignal() const
{
    return m_caught.load();
}

int SignalQuitter::exitCode() const
{
    const int caught = m_caught.load();
    return caught ? 128 + caught : 0;
}

void SignalQuitter::watch()
{
    int number = 0;
    while (!number) {
        pollfd readable{m_pipe[0], POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        unsigned char byte = 0;
        while (::read(m_pipe[0], &byte, 1) == 1) {
            if (byte == stopByte)
                return;
            // The first signal is the one that quits; later ones only
            // follow it.
            if (!number)
                number = byte;
        }
    }
    int none = 0;
    m_caught.compare_exchange_strong(none, number);

    // The ordered way first: the application's thread quits its loop.
    QMetaObject::invokeMethod(this, [this, number] { answer(number); }, Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_wake.wait_for(lock, defaultAnswerGrace, [this] { return m_stop || m_answered; }))
        endNow(number, "the program is busy and did not answer");
    if (m_stop)
        return;
    if (!m_wake.wait_for(lock, defaultShutdownGrace, [this] { return m_stop; }))
        endNow(number, "the program did not end its event loop");
}

void SignalQuitter::answer(int number)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        m_answered = true;
    }
    m_wake.notify_all();
    qInfo("Signal %d: quitting", number);
    emit quitRequested(number);
    QCoreApplication::quit();
}

void SignalQuitter::endNow(int number, const char *why)
{
    // Not the message handler: its lock may be held by the busy thread.
    char text[160];
    const int length = std::snprintf(text, sizeof text,
                                     "Signal %d: %s; temporary files removed, ending now\n",
                                     number, why);
    EmergencyCleanup::run();
    if (length > 0) {
        const ssize_t ignored = ::write(STDERR_FILENO, text, size_t(std::min<int>(length, sizeof text - 1)));
        Q_UNUSED(ignored)
    }
    ::_exit(128 + number);
}

} // namespace Tilewright
