// Sheet export from its dialog: the frames of DIR in a real frame model,
// the sheet dialog's Export (request built from the model, then the
// exporter) timed from the call to the written file, against the exporter
// called directly with a request built in C++ (what "twbench sheet" does).
// Each is run RUNS times in turn; the medians are printed in ms.

#include "benchop.h"
#include "benchutil.h"

#include "app/tilewrightapplication.h"
#include "export/imageutil.h"
#include "image/limits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Sheet dialog scene. The root itself serves as `qApp`. Its `exportAsSheet` handler puts the
// pending target into the request and hands it to `benchExporter`. `load()` fills the model, sets
// the columns and prepares the dialog; `run()` sets the target and returns what the dialog's
// `exportSheet()` returns.
const char *scene = R"(
import QtQuick 2.15
import "qrc:/"
import "qrc:/ui/dialogs"
Item {
    id: root
    property var qApp: root
    property bool isdarkMode: false
    property var settings: null
    property string target: ""
    signal exportAsSheet(var sheetDataToSave)
    signal errorEmitted(var error)
    onExportAsSheet: {
        sheetDataToSave["exportFileName"] = target
        benchExporter.processAsSheet(sheetDataToSave)
    }
    UndoManager { id: undo }
    ImageTileModel { id: frameModel; undoStack: undo }
    SheetsOutDialog { id: dialog; frameModel: frameModel }
    function createJSONExportData() {
        return { "version": 1.0, "cellSize": Qt.size(frameModel.cellWidth, frameModel.cellHeight),
                 "rows": frameModel.rows, "columns": frameModel.columns, "canvasSize": frameModel.canvasSize,
                 "Model": frameModel.json, "powerOfTwo": frameModel.powerOftwo,
                 "overideLargestFrameSize": frameModel.overideLargestFrameSize }
    }
    function load(urls, width, height, columns) {
        var rects = []
        for (var i = 0; i < urls.length; ++i)
            rects.push(Qt.rect(0, 0, width, height))
        frameModel.addImagesWithRect(urls, -1, rects)
        frameModel.setColumns(columns)
        dialog.dialogAboutToShow()
    }
    function run(path) {
        target = path
        return dialog.exportSheet()
    }
}
)";

// Takes its vector by value, so sorting leaves the caller's times alone. An even count picks the
// upper middle: four values give index 2; none give 0.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Arguments are DIR, OUT, COLUMNS (default 16) and RUNS (default 5, at most 1000). Bad arguments
// or no PNGs return 2, a sheet too large returns 1, and every other path ends the process.
int runSheetDialog(const QStringList &args)
{
    const QString dirPath = args.value(0);
    const QString out = args.value(1);
    int columns = 0;
    int runs = 0;
    if (!BenchUtil::wholeNumber(args.value(2, QStringLiteral("16")), "COLUMNS", 1, Tilewright::maxImageSide,
                                &columns)
        || !BenchUtil::wholeNumber(args.value(3, QStringLiteral("5")), "RUNS", 1, 1000, &runs))
        return 2;

    const QDir dir(dirPath);
    const QStringList names = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "sheetdialog: no frames in %s\n", qPrintable(dirPath));
        return 2;
    }
    // The cell is the first file's size alone; every frame's rect in both requests uses it.
    const QSize cell = QImageReader(dir.absoluteFilePath(names.first())).size();
    // The sheet's sides in 64 bits: columns times the cell's width may pass
    // an int.
    const qint64 rows = (qint64(names.size()) + columns - 1) / columns;
    const qint64 sheetWidth = qint64(columns) * cell.width();
    const qint64 sheetHeight = rows * cell.height();
    if (sheetWidth > Tilewright::maxImageSide || sheetHeight > Tilewright::maxImageSide) {
        std::fprintf(stderr, "sheetdialog: %d columns of %d x %d cells make a sheet of %lld x %lld pixels, "
                             "above the largest side of %u\n",
                     columns, cell.width(), cell.height(), sheetWidth, sheetHeight, Tilewright::maxImageSide);
        return 1;
    }
    QVariantList urls;
    QVariantList model;
    // Each direct-request entry holds only the source and a whole-cell rect for clipping and
    // trimming.
    for (const QString &name : names) {
        const QString url = QUrl::fromLocalFile(dir.absoluteFilePath(name)).toString();
        urls << url;
        const QRectF rect(0, 0, cell.width(), cell.height());
        model << QVariantMap{{QStringLiteral("source"), url},
                             {QStringLiteral("imageSheetClippingRect"), rect},
                             {QStringLiteral("imageTrimRect"), rect}};
    }

    // The driver's core application is replaced by the program's own. `argv0` is copied first and
    // kept alive for `argv`.
    QByteArray argv0 = QCoreApplication::arguments().value(0).toLocal8Bit();
    delete QCoreApplication::instance();
    int argc = 1;
    char *argv[] = {argv0.data(), nullptr};
    {
        Tilewright::TilewrightApplication application;
        application.setupApplication(argc, argv, std::nullopt);
        QQmlEngine engine;
        application.setUpEngine(engine);
        // Every record (a sheet refused, a file not written) is on stderr
        // and ends the run.
        int errors = 0;
        BenchUtil::countErrors(errors);
        ImageUtil exporter;
        // Registered before the scene is created, so the scene's handler can resolve
        // `benchExporter`.
        engine.rootContext()->setContextProperty(QStringLiteral("benchExporter"), &exporter);
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/benchsheetdialog.qml")));
        QObject *root = component.create();
        if (!root) {
            std::fprintf(stderr, "sheetdialog: %s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        // The model is filled once, before any timed run, so loading is never timed.
        QMetaObject::invokeMethod(root, "load", Q_ARG(QVariant, QVariant(urls)), Q_ARG(QVariant, cell.width()),
                                  Q_ARG(QVariant, cell.height()), Q_ARG(QVariant, columns));

        // The canvas sides fit an int because both were checked against `maxImageSide` above.
        // `endFrame` is the last index, and the output goes to `OUT-direct.png`.
        QVariantMap direct{{QStringLiteral("Model"), model},
                           {QStringLiteral("cellSize"), cell},
                           {QStringLiteral("columns"), columns},
                           {QStringLiteral("canvasSize"), QSize(int(sheetWidth), int(sheetHeight))},
                           {QStringLiteral("startFrame"), 0},
                           {QStringLiteral("endFrame"), int(model.size()) - 1},
                           {QStringLiteral("fileExt"), QStringLiteral("png")},
                           {QStringLiteral("bitdepth"), QStringLiteral("32")},
                           {QStringLiteral("sheetPadding"), QSize(0, 0)},
                           {QStringLiteral("exportFileName"), out + QStringLiteral("-direct.png")}};

        std::vector<qint64> dialogTimes, directTimes;
        QElapsedTimer clock;
        // Each run exports directly and then through the dialog, so the two paths alternate and
        // both output files are rewritten every time.
        for (int i = 0; i < runs; ++i) {
            clock.start();
            exporter.processAsSheet(direct);
            directTimes.push_back(clock.elapsed());
            QVariant sent;
            // The dialog time covers everything `run` does before returning, building the request
            // from the model included.
            clock.start();
            QMetaObject::invokeMethod(root, "run", Q_RETURN_ARG(QVariant, sent),
                                      Q_ARG(QVariant, out + QStringLiteral("-dialog.png")));
            dialogTimes.push_back(clock.elapsed());
            // Any error record from either export ends the process with 1.
            if (errors > 0)
                std::exit(1);
            // Each run must report success from the dialog and leave two readable files of equal
            // size; only the sizes are compared, not the pixels.
            const QSize written = QImageReader(out + QStringLiteral("-direct.png")).size();
            if (!sent.toBool() || !written.isValid()
                || QImageReader(out + QStringLiteral("-dialog.png")).size() != written) {
                std::fprintf(stderr, "sheetdialog: the dialog wrote no sheet of the same size\n");
                std::exit(1);
            }
        }
        // Medians over all runs, in whole milliseconds.
        std::printf("dialog_ms %lld\ndirect_ms %lld\n", static_cast<long long>(median(dialogTimes)),
                    static_cast<long long>(median(directTimes)));
        delete root;
    }
    // Pool threads finish and stdout is flushed before `std::exit` ends the process.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    std::fflush(stdout);
    std::exit(0);
}

} // namespace

TW_BENCH_OP("sheetdialog", "DIR OUT [COLUMNS] [RUNS]", runSheetDialog, false);
