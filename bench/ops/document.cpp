// Document edits: n frames added to the frame document in one "Import
// Images" group (placeholder rows, then each frame's image size, as the
// import does; no image is loaded), then undo and redo of the group. The
// baseline appends the same rows to a plain ListModel, which has none of the
// document's reactions (history, frame entries, layout).
//
//   twbench document N [REPEATS]
// prints one line per phase: "PHASE MILLISECONDS" (the median of REPEATS
// fresh documents): add, undo, redo for the document, plain for the baseline.

#include "benchop.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

#include <algorithm>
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

// Calls the document's function and returns its milliseconds, or -1 when it
// reports a wrong result.
// The heap is collected first, so that no phase pays for the garbage of
// the one before.
double timedCall(QQmlEngine &engine, QObject *document, const char *function, int n,
                 bool withCount)
{
    engine.collectGarbage();
    QVariant ok;
    QElapsedTimer timer;
    timer.start();
    const bool called = withCount
                            ? QMetaObject::invokeMethod(document, function, Q_RETURN_ARG(QVariant, ok),
                                                        Q_ARG(QVariant, n))
                            : QMetaObject::invokeMethod(document, function, Q_RETURN_ARG(QVariant, ok));
    const double ms = timer.nsecsElapsed() / 1e6;
    return called && ok.toBool() ? ms : -1;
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
    std::vector<double> add, undo, redo, plain;
    for (int r = 0; r < repeats; ++r) {
        std::unique_ptr<QObject> document(component.create());
        if (!document) {
            std::fprintf(stderr, "document: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        const double a = timedCall(engine, document.get(), "add", n, true);
        const double u = timedCall(engine, document.get(), "undo", n, false);
        const double d = timedCall(engine, document.get(), "redo", n, true);
        const double p = timedCall(engine, document.get(), "appendPlain", n, true);
        if (a < 0 || u < 0 || d < 0 || p < 0) {
            std::fprintf(stderr, "document: a phase gave a wrong result\n");
            return 1;
        }
        document.reset();
        engine.collectGarbage();
        add.push_back(a);
        undo.push_back(u);
        redo.push_back(d);
        plain.push_back(p);
    }
    std::printf("add %.3f\nundo %.3f\nredo %.3f\nplain %.3f\n", median(add), median(undo),
                median(redo), median(plain));
    return 0;
}

} // namespace

TW_BENCH_OP("document", "N [REPEATS]", runDocument, true);
