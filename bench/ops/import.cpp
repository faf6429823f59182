// twbench import FILE... [--stall]: imports the files as frames through the
// controller (ffmpeg for animations and movies), waits for the future and
// prints the number of frame URLs; --stall adds the longest gap of a 10 ms
// probe timer on the same thread (how long the event loop was blocked).

#include "benchop.h"
#include "benchutil.h"

#include "controller/tw.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>

TW_BENCH_OP("import", "FILE... [--stall]", [](const QStringList &arguments) -> int {
    QStringList args = arguments;
    const bool stall = args.removeAll(QStringLiteral("--stall")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: twbench import FILE... [--stall]\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString &file : qAsConst(args))
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());

    int errors = 0;
    BenchUtil::countErrors(errors);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });

    QEventLoop loop;
    QFutureWatcher<QVariantList> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFutureWatcherBase::canceled, &loop, &QEventLoop::quit);
    clock.start();
    probe.start();
    watcher.setFuture(Tilewright::getTW()->getFramesOfAnimations(urls));
    if (!watcher.isFinished())
        loop.exec();
    probe.stop();
    longest = std::max(longest, clock.elapsed() - last);

    const int count = watcher.future().resultCount() > 0 ? watcher.result().size() : 0;
    std::printf("%d\n", count);
    if (stall)
        std::printf("stall %lld\n", static_cast<long long>(longest));
    return errors == 0 ? 0 : 1;
});
