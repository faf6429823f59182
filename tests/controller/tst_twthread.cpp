// The controller's first use may come from a pool thread (an error record
// raised while a tile loads). It must still live on the application's
// thread, with its timer and process, or the import timer never fires.
// Its own process: nothing may reach the controller before the pool thread.

#include "controller/tw.h"

#include <QFutureWatcher>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtConcurrent>
#include <QtTest>

using Tilewright::getTW;

class TestTWThread : public QObject
{
    Q_OBJECT

private slots:
    void firstCallFromPoolThread()
    {
        QThread *poolThread = nullptr;
        QFuture<void> first = QtConcurrent::run([&poolThread] {
            poolThread = QThread::currentThread();
            Tilewright::reportError(QStringLiteral("From a pool thread"), QStringLiteral("first use"));
        });
        first.waitForFinished();
        QVERIFY(poolThread && poolThread != QThread::currentThread());

        Tilewright::V1::TW *tw = getTW();
        QCOMPARE(tw->thread(), QCoreApplication::instance()->thread());
        const QList<QObject *> children = tw->findChildren<QObject *>();
        QVERIFY(tw->findChild<QTimer *>());
        QVERIFY(tw->findChild<QProcess *>());
        for (QObject *child : children)
            QCOMPARE(child->thread(), QCoreApplication::instance()->thread());

        // The import is stepped by the timer: it finishes.
        const QString still = QDir::homePath() + QStringLiteral("/still.png");
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(still));
        QFutureWatcher<QVariantList> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(tw->getFramesOfAnimations({QUrl::fromLocalFile(still)}));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(watcher.result(), QVariantList{QUrl::fromLocalFile(still).toString()});
    }
};

QTEST_GUILESS_MAIN(TestTWThread)
#include "tst_twthread.moc"
