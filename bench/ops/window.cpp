// Window probes: the real window under a display, driven as a user would.
//
//   twbench window import FILE
//     imports FILE (a movie or animation) through the grid's importUrls,
//     from the call to the closed progress dialog, then undoes the import.
//   twbench window trim DIR
//     imports DIR's PNG files, then runs "Trim Extra Alpha" from the grid.
//
// Prints "NAME VALUE" lines: import-ms, frames, undo-text, undo-ms,
// undo-left (rows after the undo); trim-ms (the GUI thread blocked in the
// trim call), trim-steps; and peak-rss-kb (the process's peak resident size)
// before and after each phase.

#include "benchop.h"

#include "app/sparkleautoupdater.h"
#include "app/tilewrightapplication.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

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

// Imports urls through the grid, from the call to the closed dialog; then(ms).
void importThrough(const Probe &probe, const QVariantList &urls, std::function<void(double)> then)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QMetaObject::invokeMethod(probe.grid, "importUrls", Q_ARG(QVariant, QVariant(urls)),
                              Q_ARG(QVariant, QVariant(-1)));
    auto started = std::make_shared<bool>(false);
    pollUntil(
        [probe, started]() {
            if (probe.grid->property("importRunning").toBool() || probe.dialog->property("visible").toBool())
                *started = true;
            return *started && probe.idle() && probe.count() > 0;
        },
        importTimeoutMs,
        [clock, then](bool ok) {
            if (!ok) {
                std::fprintf(stderr, "window: the import did not finish within %d s\n",
                             importTimeoutMs / 1000);
                finish(1);
                return;
            }
            then(clock->nsecsElapsed() / 1e6);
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

int runWindow(const QStringList &args)
{
    const QString mode = args.value(0);
    const QString path = args.value(1);
    if ((mode != QLatin1String("import") && mode != QLatin1String("trim")) || path.isEmpty()) {
        std::fprintf(stderr, "window: import FILE | trim DIR\n");
        return 2;
    }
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
    probe.dialog = window->findChild<QObject *>(QStringLiteral("progressDialog"));
    if (probe.grid) {
        probe.model = probe.grid->property("viewModel").value<QObject *>();
        probe.undo = probe.grid->property("undoMangerStack").value<QObject *>();
    }
    if (!probe.grid || !probe.dialog || !probe.model || !probe.undo) {
        std::fprintf(stderr, "window: grid, progress dialog, model or undo manager not found\n");
        std::exit(1);
    }
    auto seen = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [=]() {
        if (*seen)
            return;
        *seen = true;
        if (mode == QLatin1String("import"))
            runImport(probe, path);
        else
            runTrim(probe, path);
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

TW_BENCH_OP("window", "import FILE | trim DIR", runWindow, false);
