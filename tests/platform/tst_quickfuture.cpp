// Futures handed to QML through the QuickFuture singleton: a result, no
// result, and a cancelled future that never finishes.

#include "platform/quickfuture.h"

#include <QFuture>
#include <QFutureInterface>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Makes futures of QVariantList in each state for the QML test.
class FutureSource : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QFuture<QVariantList> finishedWithResult(const QVariantList &result)
    {
        QFutureInterface<QVariantList> interface;
        interface.reportStarted();
        interface.reportResult(result);
        interface.reportFinished();
        return interface.future();
    }

    // The same type in the other spelling, as the controller declares it.
    Q_INVOKABLE QFuture<QList<QVariant>> finishedWithResultAsList(const QVariantList &result)
    {
        return finishedWithResult(result);
    }

    Q_INVOKABLE QFuture<QVariantList> finishedWithoutResult()
    {
        QFutureInterface<QVariantList> interface;
        interface.reportStarted();
        interface.reportFinished();
        return interface.future();
    }

    // Cancelled and kept unfinished for the rest of the run.
    Q_INVOKABLE QFuture<QVariantList> cancelledUnfinished()
    {
        m_kept.push_back(std::make_unique<QFutureInterface<QVariantList>>());
        QFutureInterface<QVariantList> &interface = *m_kept.back();
        interface.reportStarted();
        interface.cancel();
        return interface.future();
    }

    Q_INVOKABLE QFuture<QVariantList> pending()
    {
        m_pending = std::make_unique<QFutureInterface<QVariantList>>();
        m_pending->reportStarted();
        return m_pending->future();
    }

    Q_INVOKABLE void finishPending(const QVariantList &result)
    {
        m_pending->reportResult(result);
        m_pending->reportFinished();
    }

    // Not a future: refused with a warning, the callback never runs.
    Q_INVOKABLE QVariantList notAFuture()
    {
        return {1};
    }

private:
    std::vector<std::unique_ptr<QFutureInterface<QVariantList>>> m_kept;
    std::unique_ptr<QFutureInterface<QVariantList>> m_pending;
};

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Before the application object exists, as at start-up.
        QuickFuture::registerType<QVariantList>([](QVariantList list) { return QVariant(list); });
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("source"), &m_source);
    }

private:
    FutureSource m_source;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_quickfuture, Setup)
#include "tst_quickfuture.moc"
