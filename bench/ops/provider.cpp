// twbench provider: per-image latency of the process-wide image provider on a
// folder of frames: loads (misses), cache hits, and QImageReader decoding the
// same files.
#include "benchop.h"
#include "benchutil.h"

#include "controller/tw.h"
#include "views/imageprovider.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>
#include <QUrl>

#include <cstdio>

namespace {

// Inputs are cut to this many files, the figure the warning names as the cache's size, so the
// repeated second pass over the same ids is measured as cache hits.
constexpr int kCacheSize = 99;

int runProvider(const QStringList &args)
{
    // Exactly one argument, DIR; a folder with no frames returns 1.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: twbench provider DIR\n");
        return 2;
    }
    QStringList paths;
    for (const BenchUtil::FrameFile &frame : BenchUtil::frameFiles(args[0]))
        paths << frame.info.absoluteFilePath();
    if (paths.isEmpty())
        return 1;
    if (paths.size() > kCacheSize) {
        std::fprintf(stderr, "twbench: using the first %d of %d files (the cache's size)\n",
                     kCacheSize, int(paths.size()));
        paths = paths.mid(0, kCacheSize);
    }
    Tilewright::getTW();
    auto *provider = Tilewright::getImageProvider();

    QStringList ids;
    for (const QString &path : paths)
        ids << QUrl::fromLocalFile(path).toString();

    // `timeEach` gives the mean milliseconds per image over every id: 99 images in 198 ms give
    // 2.0. The bytes of each result are summed, so an all-empty run is reported on stderr.
    auto timeEach = [&](auto &&request) -> double {
        QElapsedTimer timer;
        timer.start();
        qint64 pixels = 0;
        for (int i = 0; i < ids.size(); ++i)
            pixels += request(i).sizeInBytes();
        const double mean = double(timer.nsecsElapsed()) / 1e6 / ids.size();
        if (pixels == 0)
            std::fprintf(stderr, "twbench: no pixels delivered\n");
        return mean;
    };
    // Order matters: the first pass loads every id (misses), and the second requests the same ids
    // again (hits).
    const double miss = timeEach([&](int i) { return provider->requestImage(ids[i], nullptr, QSize(-1, -1)); });
    const double hit = timeEach([&](int i) { return provider->requestImage(ids[i], nullptr, QSize(-1, -1)); });
    const double reader = timeEach([&](int i) { return QImageReader(paths[i]).read(); });

    std::printf("images %d\n", int(ids.size()));
    std::printf("miss mean %.3f ms\n", miss);
    std::printf("hit mean %.3f ms\n", hit);
    std::printf("qimagereader mean %.3f ms\n", reader);
    // A zero hit time prints 0 instead of dividing by zero.
    std::printf("qimagereader / hit %.2f\n", hit > 0 ? reader / hit : 0.0);
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

} // namespace

TW_BENCH_OP("provider", "DIR (at most 99 image files)", runProvider, true);
