/*
 * Holds a process-wide table from meta-type id to watch function, guarded by a mutex, along with
 * the QML singleton that consults it. addWatcher fills the table and registers the singleton once.
 * onFinished looks up the variant's type, starts the watch, and counts it as pending until its
 * callback runs.
 */
#include "platform/quickfuture.h"

#include <QHash>
#include <QJSEngine>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml>

namespace QuickFuture {

namespace {

QMutex &tableMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<int, detail::WatchFn> &watchers()
{
    static QHash<int, detail::WatchFn> table;
    return table;
}

QObject *createFuture(QQmlEngine *engine, QJSEngine *scriptEngine)
{
    Q_UNUSED(engine)
    return new Future(scriptEngine);
}

} // namespace

void detail::addWatcher(int metaTypeId, WatchFn fn)
{
    // A function-local static initialiser runs only once even with concurrent callers, so the
    // singleton type is registered on the first addWatcher call only.
    static const bool registered = [] {
        qmlRegisterSingletonType<Future>("QuickFuture", 1, 0, "Future", createFuture);
        return true;
    }();
    Q_UNUSED(registered)
    QMutexLocker lock(&tableMutex());
    watchers().insert(metaTypeId, std::move(fn));
}

Future::Future(QJSEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

void Future::onFinished(const QVariant &future, const QJSValue &callback)
{
    detail::WatchFn watch;
    {
        QMutexLocker lock(&tableMutex());
        watch = watchers().value(future.userType());
    }
    if (!watch) {
        qWarning("Future.onFinished: %s is not a registered future type",
                 future.typeName() ? future.typeName() : "an invalid value");
        return;
    }
    if (!callback.isCallable()) {
        qWarning("Future.onFinished: the callback is not a function");
        return;
    }
    ++m_pending;
    // The watch may finish after this object is gone; the guarded pointer makes the callback a
    // no-op in that case, and m_pending is left untouched.
    QPointer<Future> self(this);
    QJSValue function = callback;
    watch(future, this, [self, function](const QVariant &result) mutable {
        if (!self)
            return;
        --self->m_pending;
        QJSValue argument = result.isValid() ? self->m_engine->toScriptValue(result)
                                             : QJSValue(QJSValue::UndefinedValue);
        QJSValue outcome = function.call(QJSValueList{argument});
        if (outcome.isError())
            qWarning("Future.onFinished: the callback failed: %s",
                     qPrintable(outcome.toString()));
    });
}

int Future::pendingCount() const
{
    return m_pending;
}

} // namespace QuickFuture
