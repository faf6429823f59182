// The Qt Quick Test harness of the whole user interface.
//
// One executable runs the tst_*.qml files it is given with -input (a file or
// a folder); tests/CMakeLists.txt registers each run with
//     tw_add_qml_test(NAME tst_qml_<area> INPUT <file or folder> [TIMEOUT s] [ENV VAR=VALUE ...])
// and every run goes through isolate.sh with LANG=C.UTF-8, so each test
// process has its own, empty XDG_CONFIG_HOME.
//
// The set-up is the program's own: the same TilewrightApplication calls
// create the QApplication (so widget dialogs work), set the organisation,
// register Views 1.0, QuickFuture and the meta-types, choose the Material
// style, and give every test engine the image provider "twImageProvider"
// and the same context properties as the program, "ffmpegFound" included
// (false, as before the program's detection). Names and values therefore
// cannot drift between the program and its tests. On top of that the
// harness
//   - names the application "tilewright" (the program's executable name,
//     which is its application name), so the settings file has the
//     program's name;
//   - installs a QQmlFileSelector with the extra selector "material" on
//     every test engine: QQmlApplicationEngine applies "+material" (and the
//     platform's "+linux") by itself, the Quick Test engine applies neither
//     without it;
//   - gives QML, as "TW", a recording controller instead of the singleton.
//
// Test files import the program's components from the resources:
//     import "qrc:/"            ImageTileModel, UndoManager, utils.js ...
//     import "qrc:/ui/views"    and so on.
//
// TW in tests (RecordingTW, recordingtw.h). It derives from the real
// controller, so every method below that is not listed is the real one
// (format maps, URL and folder checks, image queries, settings). The listed
// calls are recorded and, where they would reach outside the test, faked:
//   setClipboardText(text) / getClipboardText()
//                         an in-memory clipboard, also readable and writable
//                         as TW.clipboardText
//   getFramesOfAnimations(urls)
//                         the real import, unless TW.holdFrames is true: then
//                         a pending future, finished by
//                         TW.finishFrames(list) or TW.finishFramesWithoutResult()
//                         (oldest first; TW.pendingFrames counts them)
//   cancelImport()        cancels the held futures (or the real import)
//   preloadFrameImages(ids) / cancelFrameImages()
//                         the real preload, unless TW.holdImages is true:
//                         then the images wait until TW.releaseImages(n)
//                         (TW.heldImages counts them)
//   preloadFrameSizes(ids) / cancelFrameSizes()
//                         recorded; the real frame sizer, unless
//                         TW.holdSizes is true: then the same with
//                         TW.releaseSizes(n) and TW.heldSizes
//   loadFrameImage(id)    recorded, then the real load (on the GUI thread)
//   getSaveFileNameFromDialog(filter, name), getMovieFileName(),
//   openSaveFileDilaog()  no dialog: they return TW.savePath ("" = cancelled)
//   checkForUpdate(show)  returns TW.updateResult (0), runs no update check
//   emitError(record)     recorded, then the real one (postError is emitted)
//   Qt.openUrlExternally(url)
//                         nothing is opened: the URL lands in TW.openedUrls
//                         and as a call "openUrlExternally"
//   Qt.quit()             recorded as a call "quit"; the test run goes on
//                         (a test's own engine ends nothing by quitting)
// Recording: TW.calls is the list of {name, args}, oldest first;
// TW.callCount(name), TW.lastCall(name) (its args, or undefined),
// TW.clearCalls(), the signal TW.called(name, args), and TW.reset() for all
// of it at once (call it in init() when a test file shares the fake between
// functions: one TW lives for the whole process).

#include "app/tilewrightapplication.h"
#include "recordingtw.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <optional>

namespace {

int harnessArgc = 1;
char harnessArg0[] = "tst_qmlharness";
char *harnessArgv[] = {harnessArg0, nullptr};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        m_application.setupApplication(harnessArgc, harnessArgv, std::nullopt);
        QCoreApplication::setApplicationName(QStringLiteral("tilewright"));
        m_tw = std::make_unique<RecordingTW>();
    }

    ~Setup() override
    {
        // Before the application object ends its QApplication.
        m_tw.reset();
    }

public slots:
    void applicationAvailable()
    {
        // The dialogs need widgets, and the variants a Material style.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            qFatal("The QML test harness runs without a QApplication");
        if (QQuickStyle::name() != QLatin1String("Material"))
            qFatal("The QML test harness runs with the style %s", qPrintable(QQuickStyle::name()));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto *selector = new QQmlFileSelector(engine, engine);
        selector->setExtraSelectors({QStringLiteral("material")});
        m_application.setUpEngine(*engine, m_tw.get());
        QObject::connect(engine, &QQmlEngine::quit, m_tw.get(), &RecordingTW::engineQuit);
    }

private:
    Tilewright::TilewrightApplication m_application;
    std::unique_ptr<RecordingTW> m_tw;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qmlharness, Setup)
#include "tst_qmlharness.moc"
