// Window probes: the real window under a display, driven as a user would.
//
//   twbench window import FILE
//     imports FILE (a movie or animation) through the grid's importUrls,
//     from the call to the closed progress dialog, then undoes the import.
//   twbench window trim DIR
//     imports DIR's PNG files, then runs "Trim Extra Alpha" from the grid.
//   twbench window grid DIR
//     imports DIR's PNG files, then zooms the grid 20 steps out and 20 back
//     (resetScroll) and scrolls its flickable from end to end, one step per
//     frame, recording the intervals between frameSwapped.
//   twbench window grid-baseline DIR
//     the same steps and measurement on a bare GridView of Image delegates
//     showing the same files (zoom: the cell size times the factor).
//   twbench window edits DIR
//     imports DIR's PNG files, then times edits one at a time (columns,
//     zoom, select all, delete, undo), then undoes and redoes the whole
//     import (runImportUndoRedo, which describes its figures).
//
// Prints "NAME VALUE" lines: import-ms, import-stall-max-ms and
// import-stall-over-50-ms (the longest gap of a 2 ms poll on the GUI thread
// during the import, and the sum of its gaps over 50 ms), frames, undo-text, undo-ms,
// undo-left (rows after the undo); trim-ms (the GUI thread blocked in the
// trim call), trim-steps; and peak-rss-kb (the process's peak resident size)
// before and after each phase; for grid: swaps, interval-p50-ms,
// interval-p95-ms, interval-max-ms, rows, tiles, duplicate-ids, missing-ids, tiles-drawn
// (the tile check before and after the steps), window-width/height.

#include "benchop.h"

#include "app/sparkleautoupdater.h"
#include "app/tilewrightapplication.h"
#include "controller/tw.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSizeF>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Calls fn every 2 ms until it returns true or timeoutMs passes; then done(ok).
void pollUntil(std::function<bool()> fn, int timeoutMs, std::function<void(bool)> done)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, timeoutMs, done]() {
        const bool ok = fn();
        if (!ok && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        done(ok);
    });
    timer->start();
}

struct Probe
{
    QObject *grid = nullptr;
    QObject *dialog = nullptr;
    QObject *model = nullptr;
    QObject *undo = nullptr;

    int count() const { return model->property("count").toInt(); }
    bool idle() const
    {
        return !grid->property("importRunning").toBool() && !dialog->property("visible").toBool();
    }
};

void print(const char *name, double value) { std::printf("%s %.3f\n", name, value); }

int exitCode = 0;
// A busy machine renders the window slowly, and the import waits on rendering.
const int importTimeoutMs = 1800 * 1000;

// Ends the probe: the event loop stops, and the process ends after it.
void finish(int rc)
{
    exitCode = rc;
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// How long the GUI thread went without serving the 2 ms poll: the longest
// gap, and the sum of the gaps over 50 ms.
struct Stalls
{
    qint64 last = 0;
    qint64 longest = 0;
    qint64 over50 = 0;

    void note(qint64 now)
    {
        const qint64 gap = now - last;
        last = now;
        longest = std::max(longest, gap);
        if (gap > 50)
            over50 += gap;
    }
};

// Imports urls through the grid, from the call to the closed dialog; then(ms).
// Prints import-stall-max-ms and import-stall-over-50-ms. An import the grid
// refuses, or one that raised error records (a file that cannot be read adds
// no frame), ends the probe with them instead.
void importThrough(const Probe &probe, const QVariantList &urls, std::function<void(double)> then)
{
    auto clock = std::make_shared<QElapsedTimer>();
    auto stalls = std::make_shared<Stalls>();
    clock->start();
    // Records may come from the loading threads: they are counted here.
    auto errors = std::make_shared<QStringList>();
    auto counting = std::make_shared<QMetaObject::Connection>(QObject::connect(
        Tilewright::getTW(), &Tilewright::V1::TW::postError, qApp, [errors](const QVariant &error) {
            const QVariantMap record = error.toMap();
            *errors << record.value(QStringLiteral("title")).toString() + QStringLiteral(": ")
                           + record.value(QStringLiteral("description")).toString();
        }));
    QVariant accepted;
    QMetaObject::invokeMethod(probe.grid, "importUrls", Q_RETURN_ARG(QVariant, accepted),
                              Q_ARG(QVariant, QVariant(urls)), Q_ARG(QVariant, QVariant(-1)));
    stalls->note(clock->elapsed());
    if (!accepted.toBool()) {
        QObject::disconnect(*counting);
        std::fprintf(stderr, "window: the grid did not start the import\n");
        finish(1);
        return;
    }
    auto started = std::make_shared<bool>(false);
    pollUntil(
        [probe, started, errors, clock, stalls]() {
            stalls->note(clock->elapsed());
            if (probe.grid->property("importRunning").toBool() || probe.dialog->property("visible").toBool())
                *started = true;
            return *started && probe.idle() && (probe.count() > 0 || !errors->isEmpty());
        },
        importTimeoutMs,
        [clock, stalls, then, errors, counting](bool ok) {
            QObject::disconnect(*counting);
            if (!errors->isEmpty()) {
                for (const QString &error : qAsConst(*errors))
                    std::fprintf(stderr, "window: %s\n", qPrintable(error));
                finish(1);
                return;
            }
            if (!ok) {
                std::fprintf(stderr, "window: the import did not finish within %d s\n",
                             importTimeoutMs / 1000);
                finish(1);
                return;
            }
            const double ms = clock->nsecsElapsed() / 1e6;
            print("import-stall-max-ms", stalls->longest);
            print("import-stall-over-50-ms", stalls->over50);
            then(ms);
        });
}

void runImport(const Probe &probe, const QString &file)
{
    print("peak-rss-kb-start", peakRssKb());
    importThrough(probe, {QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString()},
                  [probe](double ms) {
                      print("import-ms", ms);
                      print("frames", probe.count());
                      print("peak-rss-kb", peakRssKb());
                      std::printf("undo-text %s\n", qPrintable(probe.undo->property("undoText").toString()));
                      QElapsedTimer clock;
                      clock.start();
                      QMetaObject::invokeMethod(probe.undo, "undo");
                      print("undo-ms", clock.nsecsElapsed() / 1e6);
                      print("undo-left", probe.count());
                      print("undo-allowed", probe.undo->property("undoAllowed").toBool());
                      finish(0);
                  });
}

void runTrim(const Probe &probe, const QString &dir)
{
    QVariantList urls;
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files)
        urls << QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    if (urls.isEmpty()) {
        // An import of nothing never finishes: say so instead of waiting.
        std::fprintf(stderr, "window trim: no PNG files in %s\n", qPrintable(dir));
        finish(2);
        return;
    }
    importThrough(probe, urls, [probe](double ms) {
        print("import-ms", ms);
        print("frames", probe.count());
        const long before = peakRssKb();
        print("peak-rss-kb-before-trim", before);
        QElapsedTimer clock;
        clock.start();
        QVariant ok;
        QMetaObject::invokeMethod(probe.grid, "trimFrames", Q_RETURN_ARG(QVariant, ok),
                                  Q_ARG(QVariant, QVariant(false)));
        print("trim-ms", clock.nsecsElapsed() / 1e6);
        print("peak-rss-kb-after-trim", peakRssKb());
        std::printf("trim-ok %d\nundo-text %s\n", ok.toBool() ? 1 : 0,
                    qPrintable(probe.undo->property("undoText").toString()));
        finish(ok.toBool() ? 0 : 1);
    });
}

QVariantList pngUrls(const QString &dir)
{
    QVariantList urls;
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files)
        urls << QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    return urls;
}

// The zoom and scroll steps, one per frame, with the times of every frame
// swap while they run. frameSwapped may come from the render thread.
class StepRun
{
public:
    StepRun(QQuickWindow *window, QObject *flickable, std::function<void(double)> zoom)
        : window(window), flickable(flickable), zoom(std::move(zoom))
    {
    }

    void start(std::function<void()> then)
    {
        done = std::move(then);
        clock.start();
        auto self = this;
        stamp = QObject::connect(window, &QQuickWindow::frameSwapped, window, [self]() {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->swaps.push_back(self->clock.nsecsElapsed());
            self->swapSteps.push_back(self->step.load());
        }, Qt::DirectConnection);
        advance = QObject::connect(window, &QQuickWindow::frameSwapped, window, [self]() { self->next(); },
                         Qt::QueuedConnection);
        // A step that changes nothing draws no frame: the fallback moves on.
        fallback.setInterval(500);
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [self]() {
            ++self->stalls;
            self->next();
        });
        next();
    }

    // Steps 0..19 zoom out to a fifth, 20..39 back; then scrollSteps + 1
    // positions of contentY from the top to the bottom.
    void next()
    {
        if (finished)
            return;
        fallback.stop();
        const int zoomSteps = 20;
        if (step < zoomSteps) {
            zoom(startScale * (1.0 - 0.04 * (step + 1)));
        } else if (step < 2 * zoomSteps) {
            zoom(startScale * (1.0 - 0.04 * (2 * zoomSteps - step - 1)));
        } else if (step <= 2 * zoomSteps + scrollSteps) {
            const double range = std::max(0.0, flickable->property("contentHeight").toDouble()
                                                   - flickable->property("height").toDouble());
            flickable->setProperty("contentY", range * (step - 2 * zoomSteps) / scrollSteps);
        } else {
            finished = true;
            QObject::disconnect(stamp);
            QObject::disconnect(advance);
            done();
            return;
        }
        ++step;
        window->update();
        fallback.start();
    }

    // Intervals between consecutive swaps, in ms; the ones that end in a
    // step in [from, to) only, when given.
    std::vector<double> intervals(int from = 0, int to = 1 << 30)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<double> out;
        for (size_t i = 1; i < swaps.size(); ++i) {
            if (swapSteps[i] > from && swapSteps[i] <= to)
                out.push_back((swaps[i] - swaps[i - 1]) / 1e6);
        }
        return out;
    }

    QQuickWindow *window;
    QObject *flickable;
    std::function<void(double)> zoom;
    double startScale = 1.0;
    int scrollSteps = 100;
    std::atomic<int> step{0};
    int stalls = 0;
    bool finished = false;
    QTimer fallback;
    QElapsedTimer clock;
    std::mutex mutex;
    std::vector<qint64> swaps;
    std::vector<int> swapSteps;
    std::function<void()> done;
    QMetaObject::Connection stamp;
    QMetaObject::Connection advance;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(std::ceil(p * values.size())) - 1;
    return values[std::min(at, values.size() - 1)];
}

void printIntervals(StepRun &run)
{
    const std::vector<double> intervals = run.intervals();
    print("steps", run.step);
    print("swaps", intervals.size() + 1);
    print("stalls", run.stalls);
    print("interval-p50-ms", percentile(intervals, 0.50));
    print("interval-p95-ms", percentile(intervals, 0.95));
    print("interval-max-ms", intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end()));
    // The zoom steps are 1..40, the scroll steps after them.
    print("zoom-p95-ms", percentile(run.intervals(0, 40), 0.95));
    print("scroll-p95-ms", percentile(run.intervals(40), 0.95));
}

void collectItems(QQuickItem *item, const char *className, std::vector<QQuickItem *> &out)
{
    if (std::strcmp(item->metaObject()->className(), className) == 0)
        out.push_back(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, className, out);
}

void collectFrames(QQuickItem *item, std::vector<QQuickItem *> &out)
{
    if (item->property("visualIndex").isValid() && item->property("objID").isValid()
        && item->property("inView").isValid())
        out.push_back(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectFrames(child, out);
}

// Every row's frame present exactly once: the frames carry the row ids (a
// frame off screen has no tile of its own; tiles-drawn counts those made).
// Prints rows, tiles (frames), duplicate-ids, missing-ids and tiles-drawn
// with the given suffix; true when all match.
bool checkTiles(const Probe &probe, QQuickWindow *window, const char *suffix)
{
    std::vector<QQuickItem *> frames;
    collectFrames(window->contentItem(), frames);
    std::vector<QQuickItem *> tiles;
    collectItems(window->contentItem(), "Tilewright::TileImage", tiles);
    std::multiset<QString> seen;
    for (QQuickItem *frame : frames)
        seen.insert(frame->property("objID").toString());
    const int rows = probe.count();
    int missing = 0;
    for (int i = 0; i < rows; ++i) {
        QVariant id;
        QMetaObject::invokeMethod(probe.grid, "idAt", Q_RETURN_ARG(QVariant, id), Q_ARG(QVariant, i));
        if (seen.count(id.toString()) == 0)
            ++missing;
    }
    int duplicates = 0;
    for (auto it = seen.begin(); it != seen.end(); it = seen.upper_bound(*it))
        duplicates += seen.count(*it) > 1 ? 1 : 0;
    std::printf("rows%s %d\ntiles%s %d\nduplicate-ids%s %d\nmissing-ids%s %d\ntiles-drawn%s %d\n", suffix,
                rows, suffix, static_cast<int>(seen.size()), suffix, duplicates, suffix, missing, suffix,
                static_cast<int>(tiles.size()));
    return missing == 0 && duplicates == 0 && static_cast<int>(seen.size()) == rows;
}

void runGrid(const Probe &probe, QQuickWindow *window, const QString &dir)
{
    importThrough(probe, pngUrls(dir), [probe, window](double ms) {
        print("import-ms", ms);
        print("window-width", window->width());
        print("window-height", window->height());
        const bool before = checkTiles(probe, window, "");
        QObject *flickable = window->findChild<QObject *>(QStringLiteral("canvasFlickable"));
        if (!flickable) {
            std::fprintf(stderr, "window: the grid's flickable not found\n");
            finish(1);
            return;
        }
        QObject *grid = probe.grid;
        auto *run = new StepRun(window, flickable, [grid](double factor) {
            QMetaObject::invokeMethod(grid, "resetScroll", Q_ARG(QVariant, factor));
        });
        run->startScale = grid->property("scaleFactor").toDouble();
        print("start-scale", run->startScale);
        // The import's last frames settle before the steps start.
        QTimer::singleShot(500, qApp, [=]() {
            run->start([=]() {
                printIntervals(*run);
                const bool after = checkTiles(probe, window, "-after");
                finish(before && after ? 0 : 1);
            });
        });
    });
}

// Edits on a large document, one at a time: each step is a call on the GUI
// thread, timed from the call until the window has drawn its result (the
// next frame swap); the call alone is timed too.
struct EditStep
{
    const char *kind;
    std::function<void()> run;
};

void runEditSteps(QQuickWindow *window, std::shared_ptr<std::vector<EditStep>> steps, size_t at,
                  std::shared_ptr<std::map<std::string, std::vector<double>>> callMs,
                  std::shared_ptr<std::map<std::string, std::vector<double>>> frameMs,
                  std::function<void()> then)
{
    if (at >= steps->size()) {
        then();
        return;
    }
    auto clock = std::make_shared<QElapsedTimer>();
    auto connection = std::make_shared<QMetaObject::Connection>();
    const EditStep &step = (*steps)[at];
    clock->start();
    step.run();
    (*callMs)[step.kind].push_back(clock->nsecsElapsed() / 1e6);
    // Swaps queued before the disconnect still arrive: only the first one
    // ends the step (else the steps after it would run twice over).
    auto drawn = std::make_shared<bool>(false);
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=]() {
        QObject::disconnect(*connection);
        if (*drawn)
            return;
        *drawn = true;
        (*frameMs)[(*steps)[at].kind].push_back(clock->nsecsElapsed() / 1e6);
        // A pause between steps, as between a user's clicks.
        QTimer::singleShot(50, qApp, [=]() { runEditSteps(window, steps, at + 1, callMs, frameMs, then); });
    }, Qt::QueuedConnection);
    window->update();
}

// ---- Undo and redo of the whole import ----
//
// After the other edits, the import's own step ("Import Images") is undone
// and redone importRounds times. A step is not over when its call returns:
// rows may still be sized, tiles made, in later turns of the event loop. So
// each step runs from the call until the document has settled (every row
// there or gone, no row waiting for its size) and the window has drawn it,
// and what counts is how long the GUI thread was blocked meanwhile: the
// longest gap between turns of its event loop, seen by a 1 ms timer (the
// call itself is one such gap). Prints, per step kind ("undo-import",
// "redo-import"): steps, call-p50/p95-ms (the call alone), block-p50/p95-ms
// (the longest gap of each step), settle-p50/p95-ms (call to drawn); and
// redo-import-unsized-after, the rows left 1 x 1 right after the call of one
// more, untimed, undo and redo.

// The longest gap between turns of the GUI thread's event loop while it
// runs.
class LoopGaps
{
public:
    void start()
    {
        clock.start();
        last = 0;
        longest = 0;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this]() { stamp(); });
        tick.start();
    }
    void stamp()
    {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    double stopMs()
    {
        stamp();
        tick.stop();
        QObject::disconnect(&tick, nullptr, nullptr, nullptr);
        return longest / 1e6;
    }

private:
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// Rows still waiting for their sizes in the grid: its sizesLoading, or on a
// grid without it the length of its sizing pass's queue.
bool sizesPending(const Probe &probe)
{
    const QVariant loading = probe.grid->property("sizesLoading");
    if (loading.isValid())
        return loading.toBool();
    QObject *base = probe.grid->property("view").value<QObject *>();
    const QVariant queue = base ? base->property("unsizedRows") : QVariant();
    return queue.isValid() && queue.value<QJSValue>().property("length").toInt() > 0;
}

// Rows of the model whose image size is still the 1 x 1 placeholder.
int unsizedRows(const Probe &probe)
{
    const QVariantList entries = probe.model->property("json").toList();
    int unsized = 0;
    for (const QVariant &entry : entries) {
        const QVariant size = entry.toMap().value(QStringLiteral("imageSize"));
        const QSizeF s = size.toSizeF();
        unsized += s.width() == 1 && s.height() == 1 ? 1 : 0;
    }
    return unsized;
}

struct ImportStepTimes
{
    std::map<std::string, std::vector<double>> call, block, settle;
};

void runImportStep(const Probe &probe, QQuickWindow *window, std::shared_ptr<ImportStepTimes> times,
                   int round, int rounds, int frames, std::function<void(bool)> then)
{
    if (round >= 2 * rounds) {
        then(true);
        return;
    }
    const bool undoing = round % 2 == 0;
    const std::string kind = undoing ? "undo-import" : "redo-import";
    const int expected = undoing ? 0 : frames;
    const QString text = probe.undo->property(undoing ? "undoText" : "redoText").toString();
    if (text != QLatin1String("Import Images")) {
        std::fprintf(stderr, "window: the next %s is \"%s\", not the import\n", undoing ? "undo" : "redo",
                     qPrintable(text));
        then(false);
        return;
    }
    auto gaps = std::make_shared<LoopGaps>();
    auto clock = std::make_shared<QElapsedTimer>();
    gaps->start();
    // The call runs in a turn of its own, so the gap it makes is seen whole.
    QTimer::singleShot(0, qApp, [=]() {
        clock->start();
        QMetaObject::invokeMethod(probe.undo, undoing ? "undo" : "redo");
        times->call[kind].push_back(clock->nsecsElapsed() / 1e6);
        pollUntil([=]() { return probe.count() == expected && !sizesPending(probe); }, importTimeoutMs,
                  [=](bool ok) {
                      if (!ok) {
                          std::fprintf(stderr, "window: the %s did not settle\n", kind.c_str());
                          gaps->stopMs();
                          then(false);
                          return;
                      }
                      auto connection = std::make_shared<QMetaObject::Connection>();
                      // Swaps queued before the disconnect still arrive: only
                      // the first one counts.
                      auto drawn = std::make_shared<bool>(false);
                      *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=]() {
                          QObject::disconnect(*connection);
                          if (*drawn)
                              return;
                          *drawn = true;
                          times->settle[kind].push_back(clock->nsecsElapsed() / 1e6);
                          times->block[kind].push_back(gaps->stopMs());
                          QTimer::singleShot(200, qApp, [=]() {
                              runImportStep(probe, window, times, round + 1, rounds, frames, then);
                          });
                      }, Qt::QueuedConnection);
                      window->update();
                  });
    });
}

// Runs the undo and redo rounds of the import, prints their figures; then(ok).
void runImportUndoRedo(const Probe &probe, QQuickWindow *window, std::function<void(bool)> then)
{
    const int rounds = 5;
    const int frames = probe.count();
    auto times = std::make_shared<ImportStepTimes>();
    // Back to the import's own step: the deletions undone above stay redoable
    // behind it.
    while (probe.undo->property("undoAllowed").toBool()
           && probe.undo->property("undoText").toString() != QLatin1String("Import Images"))
        QMetaObject::invokeMethod(probe.undo, "undo");
    QTimer::singleShot(500, qApp, [=]() {
        runImportStep(probe, window, times, 0, rounds, frames, [=](bool ok) {
            for (const char *kind : {"undo-import", "redo-import"}) {
                const std::vector<double> &calls = times->call[kind];
                std::printf("%s-steps %zu\n", kind, times->block[kind].size());
                print((std::string(kind) + "-call-p50-ms").c_str(), percentile(calls, 0.5));
                print((std::string(kind) + "-call-p95-ms").c_str(), percentile(calls, 0.95));
                print((std::string(kind) + "-block-p50-ms").c_str(), percentile(times->block[kind], 0.5));
                print((std::string(kind) + "-block-p95-ms").c_str(), percentile(times->block[kind], 0.95));
                print((std::string(kind) + "-settle-p50-ms").c_str(), percentile(times->settle[kind], 0.5));
                print((std::string(kind) + "-settle-p95-ms").c_str(), percentile(times->settle[kind], 0.95));
            }
            if (!ok) {
                then(false);
                return;
            }
            QMetaObject::invokeMethod(probe.undo, "undo");
            QMetaObject::invokeMethod(probe.undo, "redo");
            print("redo-import-unsized-after", unsizedRows(probe));
            pollUntil([=]() { return probe.count() == frames && !sizesPending(probe); }, importTimeoutMs,
                      then);
        });
    });
}

void runEdits(const Probe &probe, QQuickWindow *window, const QString &dir)
{
    importThrough(probe, pngUrls(dir), [probe, window](double ms) {
        print("import-ms", ms);
        print("frames", probe.count());
        QObject *grid = probe.grid;
        QObject *model = probe.model;
        QObject *undo = probe.undo;
        auto steps = std::make_shared<std::vector<EditStep>>();
        for (int columns : {2, 3, 4, 5, 8, 12, 20, 12, 6, 1}) {
            steps->push_back({"columns", [model, columns]() {
                QVariant ok;
                QMetaObject::invokeMethod(model, "setColumns", Q_RETURN_ARG(QVariant, ok),
                                          Q_ARG(QVariant, columns));
            }});
        }
        for (int i = 0; i < 20; ++i) {
            const double delta = i < 10 ? -0.05 : 0.05;
            steps->push_back({"zoom", [grid, delta]() {
                const double factor = grid->property("scaleFactor").toDouble() + delta;
                QMetaObject::invokeMethod(grid, "resetScroll", Q_ARG(QVariant, factor));
            }});
        }
        for (int round = 0; round < 3; ++round) {
            steps->push_back({"select-all", [grid]() {
                QMetaObject::invokeMethod(grid, "selectAllFrames");
            }});
            steps->push_back({"delete", [grid]() {
                QVariant ok;
                QMetaObject::invokeMethod(grid, "deleteSelected", Q_RETURN_ARG(QVariant, ok));
            }});
            steps->push_back({"undo", [grid]() {
                QObject *action = grid->property("undoAction").value<QObject *>();
                QMetaObject::invokeMethod(action, "trigger");
            }});
            // The rest of the frames back, so the next round starts whole.
            steps->push_back({"undo-rest", [undo]() {
                while (undo->property("undoAllowed").toBool()
                       && undo->property("undoText").toString() == QLatin1String("Remove"))
                    QMetaObject::invokeMethod(undo, "undo");
            }});
        }
        auto callMs = std::make_shared<std::map<std::string, std::vector<double>>>();
        auto frameMs = std::make_shared<std::map<std::string, std::vector<double>>>();
        QTimer::singleShot(500, qApp, [=]() {
            runEditSteps(window, steps, 0, callMs, frameMs, [=]() {
                for (const auto &kind : *frameMs) {
                    const std::string name = kind.first;
                    std::vector<double> frames = kind.second;
                    std::vector<double> calls = (*callMs)[name];
                    std::printf("%s-steps %zu\n", name.c_str(), frames.size());
                    print((name + "-call-p50-ms").c_str(), percentile(calls, 0.5));
                    print((name + "-call-p95-ms").c_str(), percentile(calls, 0.95));
                    print((name + "-frame-p50-ms").c_str(), percentile(frames, 0.5));
                    print((name + "-frame-p95-ms").c_str(), percentile(frames, 0.95));
                }
                runImportUndoRedo(probe, window, [=](bool ok) {
                    print("frames-after", probe.count());
                    print("peak-rss-kb", peakRssKb());
                    finish(ok ? 0 : 1);
                });
            });
        });
    });
}

// A bare GridView of Image delegates: the same files, cells the size of the
// first image times the zoom factor.
const char *baselineQml = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
Window {
    width: 1024; height: 768; visible: true
    property real zoom: 1
    property alias view: view
    property int loaded: 0
    GridView {
        id: view
        objectName: "baselineGrid"
        anchors.fill: parent
        clip: true
        cellWidth: Math.max(1, Math.floor(cellSize.width * zoom))
        cellHeight: Math.max(1, Math.floor(cellSize.height * zoom))
        model: frameUrls
        delegate: Image {
            width: view.cellWidth; height: view.cellHeight
            source: modelData
            asynchronous: true
            fillMode: Image.PreserveAspectFit
        }
    }
}
)";

int runBaseline(const QString &dir)
{
    QByteArray argv0 = QCoreApplication::arguments().value(0).toLocal8Bit();
    delete QCoreApplication::instance();
    int argc = 1;
    char *argv[] = {argv0.data(), nullptr};
    QGuiApplication app(argc, argv);
    const QVariantList urls = pngUrls(dir);
    if (urls.isEmpty()) {
        std::fprintf(stderr, "window: no PNG files in %s\n", qPrintable(dir));
        return 1;
    }
    QStringList files;
    for (const QVariant &url : urls)
        files << url.toString();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("frameUrls"), files);
    const QImage first(QUrl(files.first()).toLocalFile());
    engine.rootContext()->setContextProperty(QStringLiteral("cellSize"), first.size());
    engine.loadData(baselineQml);
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject *view = window ? window->findChild<QObject *>(QStringLiteral("baselineGrid")) : nullptr;
    if (!view) {
        std::fprintf(stderr, "window: the baseline grid did not load\n");
        return 1;
    }
    StepRun run(window, view, [window](double factor) { window->setProperty("zoom", factor); });
    int rc = 0;
    // Waits until the visible cells' images are ready, then runs the steps.
    auto ready = [window]() {
        std::vector<QQuickItem *> images;
        collectItems(window->contentItem(), "QQuickImage", images);
        if (images.empty())
            return false;
        for (QQuickItem *image : images) {
            if (image->property("status").toInt() != 1)
                return false;
        }
        return true;
    };
    QTimer::singleShot(0, &app, [&]() {
        pollUntil(ready, importTimeoutMs, [&](bool ok) {
            if (!ok) {
                std::fprintf(stderr, "window: the baseline images did not load\n");
                rc = 1;
                app.quit();
                return;
            }
            print("rows", files.size());
            print("window-width", window->width());
            print("window-height", window->height());
            QTimer::singleShot(500, &app, [&]() {
                run.start([&]() {
                    printIntervals(run);
                    std::vector<QQuickItem *> images;
                    collectItems(window->contentItem(), "QQuickImage", images);
                    print("delegates-after", images.size());
                    std::fflush(stdout);
                    app.quit();
                });
            });
        });
    });
    const int loop = app.exec();
    std::fflush(stdout);
    // The driver's main never gets control back: its application is gone.
    std::exit(loop != 0 ? loop : rc);
}

int runWindow(const QStringList &args)
{
    const QString mode = args.value(0);
    const QString path = args.value(1);
    const QStringList modes{QStringLiteral("import"), QStringLiteral("trim"), QStringLiteral("grid"),
                            QStringLiteral("grid-baseline"), QStringLiteral("edits")};
    if (!modes.contains(mode) || path.isEmpty()) {
        std::fprintf(stderr, "window: import FILE | trim DIR | grid DIR | grid-baseline DIR | edits DIR\n");
        return 2;
    }
    if (mode == QLatin1String("grid-baseline"))
        return runBaseline(path);
    // The program's own QApplication replaces the driver's core application.
    QByteArray argv0 = QCoreApplication::arguments().value(0).toLocal8Bit();
    delete QCoreApplication::instance();
    int argc = 1;
    char *argv[] = {argv0.data(), nullptr};

    auto application = std::make_unique<Tilewright::TilewrightApplication>();
    if (!application->main(argc, argv, std::nullopt))
        std::exit(1);
    QQuickWindow *window = application->rootWindow();
    Probe probe;
    probe.grid = window->findChild<QObject *>(QStringLiteral("documentView"));
    if (probe.grid) {
        probe.model = probe.grid->property("viewModel").value<QObject *>();
        probe.undo = probe.grid->property("undoMangerStack").value<QObject *>();
    }
    if (!probe.grid || !probe.model || !probe.undo) {
        std::fprintf(stderr, "window: grid, model or undo manager not found\n");
        std::exit(1);
    }
    // A user works in a window that has finished starting: each probe starts
    // once the window has also made what its start-up leaves until after
    // the first frame (deferredPartsMade), so that making it does not fall
    // into what the probe measures.
    auto seen = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [=]() {
        if (*seen)
            return;
        *seen = true;
        pollUntil(
            [window]() {
                const QVariant made = window->property("deferredPartsMade");
                return !made.isValid() || made.toBool();
            },
            importTimeoutMs,
            [=](bool) {
                // The progress dialog is one of the parts made after the
                // first frame.
                Probe ready = probe;
                ready.dialog = window->findChild<QObject *>(QStringLiteral("progressDialog"));
                if (!ready.dialog) {
                    std::fprintf(stderr, "window: progress dialog not found\n");
                    std::exit(1);
                }
                if (mode == QLatin1String("import"))
                    runImport(ready, path);
                else if (mode == QLatin1String("grid"))
                    runGrid(ready, window, path);
                else if (mode == QLatin1String("edits"))
                    runEdits(ready, window, path);
                else
                    runTrim(ready, path);
            });
    }, Qt::QueuedConnection);
    // The driver's main never gets control back: the probe ends the process.
    const int rc = Tilewright::runEventLoopUnlessQuit(Tilewright::setupUpdateFunction(),
                                                      &QApplication::exec);
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    // The window and its engine end before the controller singleton does.
    application.reset();
    std::fflush(stdout);
    std::exit(rc != 0 ? rc : exitCode);
}

} // namespace

TW_BENCH_OP("window", "import FILE | trim DIR | grid DIR | grid-baseline DIR | edits DIR", runWindow, false);
