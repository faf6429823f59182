// Document edits: n frames added to the frame document in one "Import
// Images" group (placeholder rows, then each frame's image size, as the
// import does; no image is loaded), then undo and redo of the group. The
// baseline appends the same rows to a plain ListModel, which has none of the
// document's reactions (history, frame entries, layout).
//
//   twbench document N [REPEATS]
// prints one line per phase: "PHASE MILLISECONDS" (the median of REPEATS
// fresh documents): add, undo, redo for the document, plain for the baseline;
// then the same phases as "PHASE-cpu MILLISECONDS", the GUI thread's CPU time,
// which a busy machine sways far less than the wall clock.

#include "benchop.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

// The user interface lives in the core library's resources.
static void initDocumentResources()
{
    Q_INIT_RESOURCE(qml);
}

namespace {

const char *const documentSource = R"(
import QtQuick 2.15
import "qrc:/"

Item {
    UndoManager { id: manager }
    ImageTileModel { id: document; undoStack: manager }
    ListModel { id: plain }

    function url(i) { return "file:///frames/frame_" + i + ".png" }

    function add(n) {
        manager.autoCallRedoGroup = true
        manager.beginGroup(qsTr("Import Images"))
        for (var i = 0; i < n; ++i) {
            document.addImages([url(i)], -1)
            document.updateImageSize(document.count - 1, Qt.size(64 + i % 7, 48 + i % 5))
        }
        manager.endGroup()
        manager.autoCallRedoGroup = false
        return document.count === n && document.json.length === n
    }

    function undo() { manager.undo(); return document.count === 0 && document.json.length === 0 }
    function redo(n) { manager.redo(); return document.count === n && document.json.length === n }

    function appendPlain(n) {
        for (var i = 0; i < n; ++i) {
            var w = 64 + i % 7, h = 48 + i % 5
            plain.append({
                name: "Green", colorCode: "green", imageFrame: url(i), objID: i,
                frameRect: Qt.rect(0, 0, w, h), imageSize: Qt.size(w, h),
                imageSheetClippingRect: Qt.rect(0, 0, w, h), imageClippingRect: Qt.rect(0, 0, 0, 0),
                imageTrimRect: Qt.rect(0, 0, w, h), addRect: Qt.rect(0, 0, -1, -1)
            })
        }
        return plain.count === n
    }
}
)";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing
{
    double wall = -1;
    double cpu = -1;
};

// Calls the document's function and returns its milliseconds (wall clock and
// thread CPU), or -1 when it reports a wrong result.
// The heap is collected first, so that no phase pays for the garbage of
// the one before.
Timing timedCall(QQmlEngine &engine, QObject *document, const char *function, int n,
                 bool withCount)
{
    engine.collectGarbage();
    QVariant ok;
    QElapsedTimer timer;
    const double cpuStart = threadCpuMs();
    timer.start();
    const bool called = withCount
                            ? QMetaObject::invokeMethod(document, function, Q_RETURN_ARG(QVariant, ok),
                                                        Q_ARG(QVariant, n))
                            : QMetaObject::invokeMethod(document, function, Q_RETURN_ARG(QVariant, ok));
    const double ms = timer.nsecsElapsed() / 1e6;
    const double cpu = threadCpuMs() - cpuStart;
    if (!called || !ok.toBool())
        return {};
    return {ms, cpu};
}

int runDocument(const QStringList &args)
{
    bool ok = false;
    const int n = args.value(0).toInt(&ok);
    const int repeats = args.size() > 1 ? args.value(1).toInt() : 5;
    if (!ok || n <= 0 || repeats <= 0) {
        std::fprintf(stderr, "document: N [REPEATS]\n");
        return 2;
    }
    initDocumentResources();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(documentSource, QUrl(QStringLiteral("qrc:/bench/document.qml")));
    std::vector<double> add, undo, redo, plain, addCpu, undoCpu, redoCpu, plainCpu;
    for (int r = 0; r < repeats; ++r) {
        std::unique_ptr<QObject> document(component.create());
        if (!document) {
            std::fprintf(stderr, "document: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        const Timing a = timedCall(engine, document.get(), "add", n, true);
        const Timing u = timedCall(engine, document.get(), "undo", n, false);
        const Timing d = timedCall(engine, document.get(), "redo", n, true);
        const Timing p = timedCall(engine, document.get(), "appendPlain", n, true);
        if (a.wall < 0 || u.wall < 0 || d.wall < 0 || p.wall < 0) {
            std::fprintf(stderr, "document: a phase gave a wrong result\n");
            return 1;
        }
        document.reset();
        engine.collectGarbage();
        add.push_back(a.wall);
        undo.push_back(u.wall);
        redo.push_back(d.wall);
        plain.push_back(p.wall);
        addCpu.push_back(a.cpu);
        undoCpu.push_back(u.cpu);
        redoCpu.push_back(d.cpu);
        plainCpu.push_back(p.cpu);
    }
    std::printf("add %.3f\nundo %.3f\nredo %.3f\nplain %.3f\n", median(add), median(undo),
                median(redo), median(plain));
    std::printf("add-cpu %.3f\nundo-cpu %.3f\nredo-cpu %.3f\nplain-cpu %.3f\n", median(addCpu),
                median(undoCpu), median(redoCpu), median(plainCpu));
    return 0;
}

} // namespace

TW_BENCH_OP("document", "N [REPEATS]", runDocument, true);
