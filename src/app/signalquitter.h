#pragma once

#include <QObject>

class QSocketNotifier;

namespace Tilewright {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C) into a quit of
// the application's event loop, so that the normal clean-up runs: ffmpeg
// children killed and reaped, temporary folders removed. The handler only
// writes the signal's number into a pipe (async-signal-safe); a socket
// notifier on the application's thread reads it and quits. The handlers are
// reset as they fire, so a second signal while the clean-up runs ends the
// process the default way.
//
// One instance at a time; make it after the application object and destroy
// it before. The destructor puts the previous handlers back.
class SignalQuitter : public QObject
{
    Q_OBJECT

public:
    explicit SignalQuitter(QObject *parent = nullptr);
    ~SignalQuitter() override;
    SignalQuitter(const SignalQuitter &) = delete;
    SignalQuitter &operator=(const SignalQuitter &) = delete;

    // False when the pipe or a handler could not be set up (logged).
    bool isInstalled() const;
    // The number of the signal that asked to quit, 0 while none has.
    int caughtSignal() const;
    // The exit code for a quit by a signal: 128 + its number; 0 while none.
    int exitCode() const;

signals:
    // Emitted on the application's thread, just before the quit.
    void quitRequested(int signalNumber);

private:
    void readSignal();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    int m_caught = 0;
    bool m_installed = false;
};

} // namespace Tilewright
