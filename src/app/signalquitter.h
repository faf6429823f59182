#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tilewright {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C) into a quit of
// the application's event loop, so that the normal clean-up runs: ffmpeg
// children killed and reaped, temporary folders removed. The handler only
// writes the signal's number into a pipe (async-signal-safe). A watcher
// thread of its own reads it, so a signal is seen however busy the
// application's thread is: it asks that thread to quit (a queued call) and,
// when the call is not answered within answerGrace, or the quitter is not
// destroyed within shutdownGrace after the answer, it runs the emergency
// clean-up itself (EmergencyCleanup: ffmpeg children killed, temporary
// folders and partial files removed) and ends the process with _exit and
// 128 + the signal's number. A later signal changes nothing: the shutdown
// the first one started goes on, the ordered or the emergency way, and
// still removes the temporary folders and partial files; the exit code is
// the first signal's.
//
// One instance at a time; make it after the application object and destroy
// it once the event loop has ended. The destructor puts the previous
// handlers back, unless a signal has asked to quit: then the handlers stay,
// doing nothing, for the rest of the process's life, so that a later signal
// cannot cut short what the shutdown does after the event loop (the
// temporary folders go at exit).
class SignalQuitter : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultAnswerGrace{3000};
    static constexpr std::chrono::milliseconds defaultShutdownGrace{10000};

    explicit SignalQuitter(QObject *parent = nullptr);
    ~SignalQuitter() override;
    SignalQuitter(const SignalQuitter &) = delete;
    SignalQuitter &operator=(const SignalQuitter &) = delete;

    // False when the pipe, the watcher or a handler could not be set up
    // (logged).
    bool isInstalled() const;
    // The number of the signal that asked to quit, 0 while none has.
    int caughtSignal() const;
    // The exit code for a quit by a signal: 128 + its number; 0 while none.
    int exitCode() const;

signals:
    // Emitted on the application's thread, just before the quit.
    void quitRequested(int signalNumber);

private:
    void watch();
    void answer(int number);
    [[noreturn]] static void endNow(int number, const char *why);

    int m_pipe[2] = {-1, -1};
    std::thread m_watcher;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_answered = false;
    std::atomic<int> m_caught{0};
    bool m_installed = false;
};

} // namespace Tilewright
