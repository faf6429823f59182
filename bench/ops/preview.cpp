// Playback rate of the preview: the sidebar's PlaybackView over a frame
// model of the PNGs in DIR, playing at FPS for SECONDS under the real
// set-up, against a plain Image (cache off) whose source a Timer swaps at
// the same rate. Prints timer ticks, frames shown (a swapped frame whose
// picture changed since the previous swap) and the p95 interval between
// shown frames, as "key value" lines.

#include "benchop.h"
#include "benchutil.h"

#include "app/tilewrightapplication.h"
#include "image/limits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Scene for the preview run. `shownFrame` follows the preview tile's `currentFrame`, and `ticks`
// counts each trigger of the view's `frameChangeTimer`. `grid` is passed as the view's canvas and
// exposes the frame model as `viewModel`, plus a `frameClick` signal. `start()` gives every URL a
// rect of `size` by `size` at the origin, adds all of them at once, shows frame 0, and only then
// sets the rate and plays.
const char *previewScene = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "qrc:/"
import "qrc:/ui/views/Playback"
Window {
    id: window
    width: 300; height: 340; visible: true
    property var qApp: fakeApp
    property int ticks: 0
    property int shownFrame: view.previewTile.currentFrame
    QtObject { id: fakeApp; property var settings: null; property bool isdarkMode: false }
    UndoManager { id: undo }
    Item {
        id: grid
        property alias viewModel: frameModel
        signal frameClick(int modelIndex)
        ImageTileModel { id: frameModel; undoStack: undo }
    }
    Item {
        width: 256; height: 308
        PlaybackView { id: view; width: 256; canvas: grid }
    }
    Connections {
        target: view.frameChangeTimer
        function onTriggered() { window.ticks++ }
    }
    function start(urls, size, fps) {
        var rects = []
        for (var i = 0; i < urls.length; ++i)
            rects.push(Qt.rect(0, 0, size, size))
        frameModel.addImagesWithRect(urls, -1, rects)
        view.setFrame(0)
        view.playbackControls.fps = fps
        view.playbackControls.play()
    }
}
)";

// Baseline scene: an Image with cache off and synchronous loading, so each source change decodes
// its file on the spot. The interval is rounded down, so 32 fps gives 31 ms and the timer runs
// slightly faster than asked. `shownFrame` wraps modulo the URL count.
const char *baselineScene = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
Window {
    id: window
    width: 300; height: 340; visible: true
    property int ticks: 0
    property int shownFrame: 0
    property var urls: []
    Image {
        id: picture
        width: 256; height: 184
        fillMode: Image.PreserveAspectFit
        cache: false
        asynchronous: false
    }
    Timer {
        id: timer
        repeat: true
        onTriggered: {
            window.ticks++
            window.shownFrame = (window.shownFrame + 1) % window.urls.length
            picture.source = window.urls[window.shownFrame]
        }
    }
    function start(list, size, fps) {
        urls = list
        picture.source = urls[0]
        timer.interval = Math.floor(1000 / fps)
        timer.start()
    }
}
)";

// Arguments are DIR, FPS (default 32), SECONDS (default 10), mode and SIZE (default 256). Bad
// arguments or a DIR with no PNGs return 2; otherwise the process ends inside this function
// through `std::exit`.
int runPreview(const QStringList &args)
{
    const QString dirPath = args.value(0);
    // A rate of at most 1000 keeps the timer's interval at a millisecond or
    // more, a day at most keeps the run's milliseconds in an int.
    int fps = 0;
    int seconds = 0;
    int size = 0;
    if (!BenchUtil::wholeNumber(args.value(1, QStringLiteral("32")), "FPS", 1, 1000, &fps)
        || !BenchUtil::wholeNumber(args.value(2, QStringLiteral("10")), "SECONDS", 1, 86400, &seconds)
        || !BenchUtil::wholeNumber(args.value(4, QStringLiteral("256")), "SIZE", 1, Tilewright::maxImageSide,
                                   &size))
        return 2;
    // Any third argument other than "baseline", including "app" or none, runs the preview scene.
    const bool baseline = args.value(3) == QLatin1String("baseline");

    QVariantList urls;
    const QDir dir(dirPath);
    // Only `*.png` files become frames, as file URLs sorted by name.
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        urls << QUrl::fromLocalFile(dir.absoluteFilePath(name)).toString();
    if (urls.isEmpty()) {
        std::fprintf(stderr, "preview: no frames in %s\n", qPrintable(dirPath));
        return 2;
    }

    // `argv0` is copied before the driver's core application is deleted and must outlive the new
    // application, since `argv` points into its buffer.
    QByteArray argv0 = QCoreApplication::arguments().value(0).toLocal8Bit();
    delete QCoreApplication::instance();
    int argc = 1;
    char *argv[] = {argv0.data(), nullptr};
    int rc = 0;
    {
        Tilewright::TilewrightApplication application;
        application.setupApplication(argc, argv, std::nullopt);
        QQmlEngine engine;
        application.setUpEngine(engine);
        QQmlComponent component(&engine);
        component.setData(baseline ? baselineScene : previewScene, QUrl(QStringLiteral("qrc:/benchpreview.qml")));
        QObject *root = component.create();
        auto *window = qobject_cast<QQuickWindow *>(root);
        // A scene that fails to build, or whose root is not a window, ends the process with 1.
        if (!window) {
            std::fprintf(stderr, "preview: %s\n", qPrintable(component.errorString()));
            std::exit(1);
        }

        QElapsedTimer clock;
        std::vector<qint64> shownAt;
        int lastShown = -1;
        bool measuring = false;
        // Queued so the handler runs on the window's thread. A swap is recorded only when
        // `shownFrame` differs from the last recorded one: swaps that repeat a frame, and swaps
        // outside the measuring window, add nothing.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&]() {
            if (!measuring)
                return;
            const int frame = window->property("shownFrame").toInt();
            if (frame != lastShown) {
                lastShown = frame;
                shownAt.push_back(clock.elapsed());
            }
        }, Qt::QueuedConnection);

        // The 500 ms wait lets the window appear before playback. `ticks` is reset and the clock
        // started after `start()` returns, so loading the frames is neither timed nor counted.
        QTimer::singleShot(500, window, [&]() {
            QMetaObject::invokeMethod(root, "start", Q_ARG(QVariant, QVariant(urls)), Q_ARG(QVariant, size),
                                      Q_ARG(QVariant, fps));
            window->setProperty("ticks", 0);
            clock.start();
            measuring = true;
            // `measuring` is cleared before quitting, so swaps still queued at the end are
            // ignored.
            QTimer::singleShot(seconds * 1000, qApp, [&]() {
                measuring = false;
                QCoreApplication::quit();
            });
        });
        QApplication::exec();

        const int ticks = window->property("ticks").toInt();
        std::vector<qint64> intervals;
        // Intervals between consecutive shown frames; with fewer than two shown frames there are
        // none and p95 prints as 0.
        for (size_t i = 1; i < shownAt.size(); ++i)
            intervals.push_back(shownAt[i] - shownAt[i - 1]);
        std::sort(intervals.begin(), intervals.end());
        // The index is n*95/100 rounded down, capped at n-1: 100 intervals pick index 95, 20 pick
        // 19 (the largest), 10 pick 9.
        const qint64 p95 = intervals.empty() ? 0 : intervals[std::min(intervals.size() - 1, intervals.size() * 95 / 100)];
        // `expected` is `fps` times `seconds`, the tick count of a timer that kept the exact rate.
        std::printf("ticks %d\nexpected %d\nshown %zu\np95_ms %lld\n", ticks, fps * seconds, shownAt.size(),
                    static_cast<long long>(p95));
        // The root object is deleted while the engine and application are still alive.
        delete root;
    }
    // Pool threads are waited for and stdout flushed, because `std::exit` ends the process without
    // returning to the driver.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    std::fflush(stdout);
    std::exit(rc);
}

} // namespace

TW_BENCH_OP("preview", "DIR [FPS] [SECONDS] [app|baseline] [SIZE]", runPreview, false);
