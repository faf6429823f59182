#pragma once

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QJSValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

class QJSEngine;
class QQmlEngine;

// Hands QFutures to QML. A future type is registered once from C++ with the
// converter that turns its result into a QVariant; QML then waits for it with
// the singleton Future of the module "QuickFuture" 1.0:
//
//     import QuickFuture 1.0
//     Future.onFinished(TW.getFramesOfAnimations(urls), function(result) { ... })
//
// The callback runs once, on the GUI thread and never before onFinished has
// returned, with the converted result, or with undefined when the finished
// future holds no result. A future that is cancelled and never finishes never
// calls it.
namespace QuickFuture {

namespace detail {

// Starts watching the future held by the variant (whose type is the one the
// watcher was registered for); calls done with the converted result, or with
// an invalid QVariant when there is none. The watcher is a child of parent.
using WatchFn = std::function<void(const QVariant &future, QObject *parent,
                                   std::function<void(const QVariant &)> done)>;

// Adds one registered future type (by meta-type id) to the process-wide table
// that the QML singleton consults. Registers the singleton type on first use.
void addWatcher(int metaTypeId, WatchFn fn);

// The meta-type name of QFuture<T>. moc records a return type in its
// normalised spelling and QML looks a method's return type up by that name:
// QFuture<QList<QVariant>> is spelt "QFuture<QList<QVariant> >".
template <typename T>
QByteArray futureTypeName()
{
    if constexpr (std::is_same_v<T, QList<QVariant>>) {
        return QByteArrayLiteral("QFuture<QList<QVariant> >");
    } else {
        return QMetaObject::normalizedType(
            QByteArray("QFuture<").append(QMetaType::typeName(qMetaTypeId<T>())).append('>')
                .constData());
    }
}

} // namespace detail

// Registers QFuture<T> with the meta-type system (also before any
// application object exists) and with the QML singleton, converter turning a
// finished future's result into what the QML callback receives.
template <typename T>
void registerType(std::function<QVariant(T)> converter)
{
    const QByteArray name = detail::futureTypeName<T>();
    const int id = qRegisterMetaType<QFuture<T>>(name.constData());
    if constexpr (std::is_same_v<T, QList<QVariant>>) {
        if (QMetaType::type("QFuture<QVariantList>") == QMetaType::UnknownType)
            QMetaType::registerNormalizedTypedef("QFuture<QVariantList>", id);
    }
    detail::addWatcher(id, [converter](const QVariant &variant, QObject *parent,
                                       std::function<void(const QVariant &)> done) {
        const QFuture<T> future = *static_cast<const QFuture<T> *>(variant.constData());
        auto *watcher = new QFutureWatcher<T>(parent);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, converter, done]() {
                             const QFuture<T> finished = watcher->future();
                             QVariant result;
                             if (finished.resultCount() > 0)
                                 result = converter(finished.result());
                             watcher->disconnect();
                             watcher->deleteLater();
                             done(result);
                         });
        // QFutureWatcher posts its events, so finished arrives from the event
        // loop even when the future has finished already.
        watcher->setFuture(future);
    });
}

// The QML singleton "Future".
class Future : public QObject
{
    Q_OBJECT
public:
    explicit Future(QJSEngine *engine, QObject *parent = nullptr);

    // Calls callback once with the converted result when future finishes.
    // A value that is not a registered future is refused with a warning.
    Q_INVOKABLE void onFinished(const QVariant &future, const QJSValue &callback);

    // Futures being watched right now.
    int pendingCount() const;

private:
    QJSEngine *m_engine;
    int m_pending = 0;
};

} // namespace QuickFuture
