/*
 * One static State, guarded by its mutex, holds the kept messages, the filter and the handler that
 * was active before install. install replaces the filter on every call but hooks the handler in
 * only once, and uninstall puts the earlier handler back.
 */
#pragma once

// Keeps the log messages of a test process (from any thread) while still
// passing every message on to the previous handler.

#include <QMessageLogContext>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace MessageLog {

// Which messages to keep; null keeps all.
using Filter = bool (*)(QtMsgType type, const QMessageLogContext &context, const QString &message);

namespace detail {

struct State
{
    QMutex mutex;
    QStringList kept;
    Filter filter = nullptr;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

// As a function-local static, the state is built on first use, whatever order other statics are
// initialised in.
inline State &state()
{
    static State s;
    return s;
}

inline void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    State &s = state();
    QtMessageHandler previous;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.filter || s.filter(type, context, message))
            s.kept.append(message);
        // The previous handler is copied under the lock but called outside it, so a handler that
        // logs again does not deadlock on this non-recursive mutex.
        previous = s.previous;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace detail

inline void install(Filter filter = nullptr)
{
    detail::State &s = detail::state();
    {
        QMutexLocker lock(&s.mutex);
        s.filter = filter;
        // A repeated install only changes the filter, so previous never points back at this
        // handler.
        if (s.installed)
            return;
        s.installed = true;
    }
    QtMessageHandler previous = qInstallMessageHandler(detail::handler);
    QMutexLocker lock(&s.mutex);
    s.previous = previous;
}

inline void uninstall()
{
    detail::State &s = detail::state();
    QtMessageHandler previous;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.installed)
            return;
        s.installed = false;
        previous = s.previous;
    }
    // The kept messages stay after uninstall until clear() is called.
    qInstallMessageHandler(previous);
}

inline QStringList messages()
{
    detail::State &s = detail::state();
    QMutexLocker lock(&s.mutex);
    return s.kept;
}

inline void clear()
{
    detail::State &s = detail::state();
    QMutexLocker lock(&s.mutex);
    s.kept.clear();
}

// Kept messages that contain text.
inline int containing(const QString &text)
{
    int n = 0;
    // messages() returns a copy, so counting holds no lock; each match adds one, so two matches
    // among five messages give 2.
    for (const QString &message : messages())
        n += message.contains(text);
    return n;
}

inline bool isWarningOrWorse(QtMsgType type)
{
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

} // namespace MessageLog
