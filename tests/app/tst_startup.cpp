// The real start-up in one process: resources, style, engine, context
// properties, settings hand-over, signal wiring, ffmpeg detection, the
// FreeImage message hook and the image-loaded delegate.
//
// With TW_TEST_HIDE_FFMPEG=1 in the environment the test puts an empty
// folder on PATH before the detection, so no ffmpeg can be found.

#include "common/keyconstants.h"
#include "app/tilewrightapplication.h"
#include "controller/ffmpegtool.h"
#include "controller/tw.h"
#include "views/imageprovider.h"

#include "messagelog.h"

#include <FreeImage.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <sys/resource.h>

#include <memory>

using namespace Tilewright;

namespace {

// QML and connection warnings only: the controller logs every error record
// as a warning too, and those are checked through the signals.
bool isQmlOrConnectWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages below warning level never count, whatever their text, so debug and info output from
    // start-up is not collected.
    if (!MessageLog::isWarningOrWorse(type))
        return false;
    // Built once for all calls; it catches text from failed signal connections, messages that name
    // a qrc or .qml source, JavaScript reference and type errors, and QML type or module lookup
    // failures.
    static const QRegularExpression qmlOrConnect(QStringLiteral(
        "QObject::(dis)?connect|qrc:|\\.qml|QML|Qml|ReferenceError|TypeError|"
        "Unknown method|Cannot assign|is not a type|module .* is not installed"));
    // A null category becomes an empty string, which matches neither prefix below, so such a
    // message is judged by its text alone.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // Any message in a category starting with "qml" or "js" counts even when its text matches
    // nothing in the pattern.
    return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js"))
           || qmlOrConnect.match(message).hasMatch();
}

// A spy entry holds the arguments of one emission; value(0) gives an invalid variant on an empty
// list, so a signal without arguments yields an empty map.
QVariantMap recordOf(const QList<QVariant> &arguments)
{
    return arguments.value(0).toMap();
}

// Counts emissions whose record title equals the given title exactly; a record without a title
// reads as an empty string and never matches a non-empty title.
int countTitled(const QSignalSpy &spy, const QString &title)
{
    int n = 0;
    for (const QList<QVariant> &arguments : spy)
        n += recordOf(arguments).value(QStringLiteral("title")).toString() == title;
    return n;
}

} // namespace

// Remembers the thread each record was delivered on.
class ThreadRecorder : public QObject
{
    Q_OBJECT
public:
    // One entry per delivered record, appended in delivery order; filled on whatever thread calls
    // record.
    QList<QThread *> threads;
public slots:
    // The argument is ignored, but the QVariant parameter is needed so the string-based SLOT
    // connection matches the root's errorEmitted(QVariant).
    void record(QVariant)
    {
        threads.append(QThread::currentThread());
    }
};

// One application, engine and window are built in initTestCase and shared by every test function.
// QtTest runs private slots in declaration order, so later functions can rely on state left by
// earlier ones.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void styleAndTheme();
    void mainWindow();
    void rootSignals_data();
    void rootSignals();
    void controlsConfiguration_data();
    void controlsConfiguration();
    void contextProperties_data();
    void contextProperties();
    void absentAndProvider();
    void ffmpegFound();
    void wiring_data();
    void wiring();
    void unsupportedBitDepth_data();
    void unsupportedBitDepth();
    void freeImageMessageFromPool();
    void providerLoadReportsImport();
    void openFileLimit();
    void deferredParts();
    // Declared last so the collected log covers every earlier test function as well as start-up.
    void noQmlOrConnectWarnings();

private:
    bool m_hideFfmpeg = false;
    // argc and argv are members because QApplication keeps references to them, and they must stay
    // valid until the application is destroyed in cleanupTestCase.
    int m_argc = 1;
    QByteArray m_argv0 = QByteArrayLiteral("tst_startup");
    // Members are initialised in declaration order, so m_argv0 already holds its bytes when its
    // data pointer is taken here.
    char *m_argv[2] = {m_argv0.data(), nullptr};
    std::unique_ptr<TilewrightApplication> m_app;
    // Attached before the engine loads, so it records every error the controller posts during load
    // and wiring; reset first in cleanup, while the controller still exists.
    std::unique_ptr<QSignalSpy> m_errorsBeforeWiring;
    // Holds the created files and the empty PATH folder; it outlives cleanupTestCase and is
    // removed only when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Snapshots of the ffmpegFound context property taken just before and just after wireUp;
    // ffmpegFound compares them.
    QVariant m_ffmpegFoundAfterLoad;
    QVariant m_ffmpegFoundAfterWiring;
    // Not owned: the engine owns the window, so the pointer is cleared before the application is
    // torn down.
    QObject *m_root = nullptr;
    // Names of deferred parts that already existed right after load; deferredParts requires this
    // list to be empty.
    QStringList m_madeAtLoad;
};

void TestStartup::initTestCase()
{
    // Installed before anything is built, so warnings raised while the application and engine
    // start up are kept too.
    MessageLog::install(isQmlOrConnectWarning);
    // Only the exact value 1 hides ffmpeg; an unset or non-numeric variable reads as 0.
    m_hideFfmpeg = qEnvironmentVariableIntValue("TW_TEST_HIDE_FFMPEG") == 1;

    // The default store of the application, seeded with another theme.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The seed path below is built from this variable, and styleAndTheme checks that QSettings()
    // resolves to the same file.
    QVERIFY2(!configHome.isEmpty(), "run through tests/isolate.sh");
    {
        // Scoped so the seeding QSettings is flushed and closed before the application opens the
        // same file.
        QSettings seed(configHome + QStringLiteral("/Brindlecote Works/tst_startup.conf"),
                       QSettings::IniFormat);
        // An unknown theme value; styleAndTheme expects start-up to have replaced it with
        // "Material Dark" in the store.
        seed.setValue(QStringLiteral("BaseApplication/theme"), QStringLiteral("Foo"));
        seed.sync();
        // Fails early if the seed could not be written, rather than later with a confusing theme
        // mismatch.
        QCOMPARE(seed.status(), QSettings::NoError);
    }

    m_app = std::make_unique<TilewrightApplication>();
    m_app->setupApplication(m_argc, m_argv, std::nullopt);
    QVERIFY(m_app->application());
    // The application name matches the argv[0] string passed above.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_startup"));

    // Created before the engine loads: the early tile below and the empty PATH folder both live in
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    if (m_hideFfmpeg) {
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("emptybin")));
        // PATH is replaced outright, not prepended to, so any search that goes through PATH sees
        // only the empty folder.
        qputenv("PATH", QFile::encodeName(m_dir->filePath(QStringLiteral("emptybin"))));
    }

    // Constructed before setupEngineAndLoad so that errors from loading and from the ffmpeg
    // detection during wiring are both captured.
    m_errorsBeforeWiring = std::make_unique<QSignalSpy>(getTW(), &V1::TW::postError);
    QVERIFY(m_app->setupEngineAndLoad());
    m_root = m_app->rootWindow();
    QVERIFY(m_root);
    // Recursive objectName lookups right after load; any name found here counts as built too
    // early.
    for (const char *name : {"settingsDialog", "aboutDialog", "clearConfirmDialog",
                             "exportAsFileDialog", "exportAsSheetDialog", "exportAsMovieDialog",
                             "previewWindow", "importMenuItem", "aboutMenuItem"}) {
        if (m_root->findChild<QObject *>(QLatin1String(name)))
            m_madeAtLoad.append(QLatin1String(name));
    }

    // The image-loaded delegate is in place once the document has loaded,
    // before the wiring: a tile served now already reaches the controller.
    {
        // A 4x4 image written to disk so the provider has a real file to load.
        QImage early(4, 4, QImage::Format_ARGB32);
        early.fill(Qt::blue);
        const QString path = m_dir->filePath(QStringLiteral("early.png"));
        QVERIFY(early.save(path));
        // The id is the file URL string, and the imported signal must carry back exactly this
        // string.
        const QString id = QUrl::fromLocalFile(path).toString();
        QSignalSpy imported(getTW(), &V1::TW::imageImported);
        // A direct synchronous request on the test thread with no requested size; the full 4x4
        // image must come back.
        QCOMPARE(getImageProvider()->requestImage(id, nullptr, QSize(-1, -1)).size(), QSize(4, 4));
        // Exactly one report, even though wireUp has not run yet.
        QCOMPARE(imported.count(), 1);
        QCOMPARE(imported.first().first().toString(), id);
    }
    // Read before wireUp; ffmpegFound expects a bool false here whatever the machine has
    // installed.
    m_ffmpegFoundAfterLoad = m_app->engine()->rootContext()->contextProperty(QStringLiteral("ffmpegFound"));
    m_app->wireUp();
    m_ffmpegFoundAfterWiring = m_app->engine()->rootContext()->contextProperty(QStringLiteral("ffmpegFound"));
    // Waits for the first exposed frame; deferredParts counts on the window having reached the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_app->rootWindow()));
}

void TestStartup::cleanupTestCase()
{
    // Dropped before the application goes so the spy does not outlive the object it watches.
    m_errorsBeforeWiring.reset();
    // The settings item saves when the engine ends, while the application
    // still lives.
    const QString store = QSettings().fileName();
    QObject *settings = m_root->property("settings").value<QObject *>();
    QVERIFY(settings);
    const QString marker = m_dir->filePath(QStringLiteral("marker-folder"));
    // setProperty returns true only when the item has this property; the new value must reach the
    // store when the engine ends.
    QVERIFY(settings->setProperty("lastImportFilePath", marker));
    m_root = nullptr;
    // Destroys the application and engine together, which is when the settings item writes its
    // values.
    m_app.reset();
    // No application is left, so the read below sees only what was written to disk.
    QVERIFY(!QCoreApplication::instance());
    QSettings saved(store, QSettings::IniFormat);
    // The marker under the BaseApplication group proves the save happened during teardown and not
    // earlier.
    QCOMPARE(saved.value(QStringLiteral("BaseApplication/lastImportFilePath")).toString(), marker);
    // Removed last so messages from teardown still pass through the filter.
    MessageLog::uninstall();
}

void TestStartup::styleAndTheme()
{
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Material"));
    QCOMPARE(QSettings().fileName(), qEnvironmentVariable("XDG_CONFIG_HOME")
                                         + QStringLiteral("/Brindlecote Works/tst_startup.conf"));
    // The seeded unknown theme has been overwritten in the store with the default dark style name.
    QCOMPARE(QSettings().value(QStringLiteral("BaseApplication/theme")).toString(),
             QStringLiteral("Material Dark"));
    QObject *settings = m_root->property("settings").value<QObject *>();
    QVERIFY(settings);
    QCOMPARE(settings->objectName(), QStringLiteral("mainSettings"));
    // The settings item sits in the window's content item, next to the main view found in
    // mainWindow.
    QCOMPARE(settings->parent(), m_root->property("contentItem").value<QQuickItem *>());
    QCOMPARE(settings->property("theme").toString(), QStringLiteral("Material Dark"));
    // The controller was handed that item.
    QCOMPARE(getTW()->getSetting(QStringLiteral("theme")).toString(), QStringLiteral("Material Dark"));
    QVERIFY(m_app->darkMode());
    // Fusion is left out of the offered styles while Material Dark is offered.
    QVERIFY(!m_app->availableStyles().contains(QStringLiteral("Fusion")));
    QVERIFY(m_app->availableStyles().contains(QStringLiteral("Material Dark")));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.8.12"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Brindlecote Works"));
}

void TestStartup::mainWindow()
{
    auto *window = qobject_cast<QQuickWindow *>(m_root);
    QVERIFY(window);
    // The window title is the application name with " Beta" appended.
    QCOMPARE(window->title(), QCoreApplication::applicationName() + QStringLiteral(" Beta"));
    QCOMPARE(window->size(), QSize(1024, 768));
    QCOMPARE(window->minimumSize(), QSize(512, 600));
    QVERIFY(window->isVisible());
    // The root exposes itself through its qApp property.
    QCOMPARE(m_root->property("qApp").value<QObject *>(), m_root);

    // The window's parts: the menu bar installed as the window's menu bar
    // (Linux), the toolbar as its header, and the main view filling the
    // content, beside the settings item.
    auto *content = m_root->property("contentItem").value<QQuickItem *>();
    QVERIFY(content);
    auto *menuBar = m_root->property("menuBar").value<QQuickItem *>();
    QVERIFY(menuBar);
    QCOMPARE(menuBar->objectName(), QStringLiteral("mainMenu"));
    // A non-zero height shows the menu bar has been laid out, not just created.
    QVERIFY(menuBar->height() > 0);
    auto *header = m_root->property("header").value<QQuickItem *>();
    QVERIFY(header);
    QCOMPARE(header->objectName(), QStringLiteral("mainToolbar"));
    // A lower bound on the toolbar height, so a shrunken header fails here.
    QVERIFY(header->height() >= 64 + 5);
    // Both above the content: the menu bar at the top, the toolbar under it.
    QCOMPARE(menuBar->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    QCOMPARE(header->mapToScene(QPointF(0, 0)), QPointF(0, menuBar->height()));
    QCOMPARE(content->mapToScene(QPointF(0, 0)), QPointF(0, menuBar->height() + header->height()));

    QQuickItem *rootView = nullptr;
    // Only direct children of the content are searched; if several share the name, the last one
    // wins.
    for (QQuickItem *child : content->childItems()) {
        if (child->objectName() == QLatin1String("rootView"))
            rootView = child;
    }
    QVERIFY(rootView);
    QCOMPARE(rootView->size(), content->size());
    QCOMPARE(content->width(), 1024.0);
    // Content height is what is left of 768 after menu bar and toolbar, e.g. 768 - 40 - 70 = 658.
    QCOMPARE(content->height(), 768.0 - menuBar->height() - header->height());
    // documentView on the root must be the very object the root view calls mainView.
    QCOMPARE(m_root->property("documentView").value<QObject *>(),
             rootView->property("mainView").value<QObject *>());

    // First start: the light theme, whatever the theme key says.
    QCOMPARE(m_root->property("isdarkMode").toBool(), false);
    // Renders the current frame; its size must equal the window size.
    const QImage shot = window->grabWindow();
    QCOMPARE(shot.size(), QSize(1024, 768));
    const int headerTop = int(menuBar->height());
    // Samples a pixel three pixels into the toolbar, just below the menu bar, and compares it with
    // a fixed colour.
    QCOMPARE(shot.pixelColor(3, headerTop + 3), QColor(QStringLiteral("#e1e1e1")));
}

void TestStartup::rootSignals_data()
{
    // Each row names a QML signal of the root and the single parameter name it must declare; an
    // empty name means no parameters at all.
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameter");
    QTest::newRow("exportAsFile") << QByteArray("exportAsFile(QVariant)") << QByteArray("dataToSave");
    QTest::newRow("exportAsSheet") << QByteArray("exportAsSheet(QVariant)") << QByteArray("sheetDataToSave");
    QTest::newRow("exportAsMovie") << QByteArray("exportAsMovie(QVariant)") << QByteArray("movieDataToSave");
    QTest::newRow("errorEmitted") << QByteArray("errorEmitted(QVariant)") << QByteArray("error");
    QTest::newRow("imageWasImported") << QByteArray("imageWasImported(QVariant)") << QByteArray("url");
    QTest::newRow("logInfoEmitted") << QByteArray("logInfoEmitted(QVariant)") << QByteArray("info");
    QTest::newRow("progressDetails") << QByteArray("progressDetails(QVariant)") << QByteArray("detials");
    QTest::newRow("progressValue") << QByteArray("progressValue(QVariant)") << QByteArray("value");
    QTest::newRow("progressStatus") << QByteArray("progressStatus(QVariant)") << QByteArray("status");
    QTest::newRow("progressFinished") << QByteArray("progressFinished()") << QByteArray();
}

void TestStartup::rootSignals()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameter);
    const QMetaObject *meta = m_root->metaObject();
    // indexOfSignal expects a normalised signature and returns -1 when the signal is absent, which
    // the check below reports by name.
    const int index = meta->indexOfSignal(signature.constData());
    QVERIFY2(index >= 0, signature.constData());
    const QList<QByteArray> names = meta->method(index).parameterNames();
    // Parameter names are compared too, so renaming a QML signal parameter fails this test even
    // when its type stays the same.
    QCOMPARE(names, parameter.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{parameter});
}

void TestStartup::controlsConfiguration_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("style") << QStringLiteral("Controls/Style") << QStringLiteral("Material");
    QTest::newRow("Default") << QStringLiteral("Default/Theme") << QStringLiteral("Light");
    QTest::newRow("Fusion") << QStringLiteral("Fusion/Theme") << QStringLiteral("System");
    QTest::newRow("Material") << QStringLiteral("Material/Theme") << QStringLiteral("Dark");
    QTest::newRow("Universal") << QStringLiteral("Universal/Theme") << QStringLiteral("Dark");
}

void TestStartup::controlsConfiguration()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The configuration must be compiled into the resources, not read from disk.
    QVERIFY(QFile::exists(QStringLiteral(":/qtquickcontrols2.conf")));
    const QSettings conf(QStringLiteral(":/qtquickcontrols2.conf"), QSettings::IniFormat);
    // A missing key reads as an empty string and fails against the expected value.
    QCOMPARE(conf.value(key).toString(), value);
}

void TestStartup::contextProperties_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // The row name doubles as the context property name.
    auto row = [](const QString &name, const QVariant &value) {
        QTest::newRow(qPrintable(name)) << name << value;
    };
    row(QStringLiteral("debug"), false);
    // Rows with an invalid expected value are checked by a dedicated branch in contextProperties.
    row(QStringLiteral("availableStyles"), QVariant()); // checked below
    row(QStringLiteral("trimmer"), QVariant());          // checked below
    row(QStringLiteral("visualDebug"), false);
    row(QStringLiteral("startFrameKey"), QStringLiteral("startFrame"));
    row(QStringLiteral("endFrameKey"), QStringLiteral("endFrame"));
    row(QStringLiteral("fileExtKey"), QStringLiteral("fileExt"));
    row(QStringLiteral("fileExtMovieKey"), QStringLiteral("fileExtMovie"));
    row(QStringLiteral("saveFolderPathKey"), QStringLiteral("saveFolderPath"));
    row(QStringLiteral("frameNameKey"), QStringLiteral("frameName"));
    row(QStringLiteral("frameRectKey"), QStringLiteral("frameRect"));
    row(QStringLiteral("saveFileDialogFormats"), QStringLiteral("saveFileFormtsString"));
    row(QStringLiteral("saveFileDialogFormatsExt"), QStringLiteral("saveFileFormtsStringExt"));
    row(QStringLiteral("saveFileDialogFormatsAllSupported"),
        QStringLiteral("saveFileDialogFormatsAllSupported"));
    row(QStringLiteral("importFileDialogFormats"), QStringLiteral("importFileFormtsString"));
    row(QStringLiteral("importFileDialogFormatsExt"), QStringLiteral("importFileFormtsStringExt"));
    row(QStringLiteral("importFileDialogFormatsAllSupported"),
        QStringLiteral("importFileDialogFormatsAllSupported"));
    row(QStringLiteral("movieFileNameKey"), QStringLiteral("movieFileNameKey"));
    row(QStringLiteral("movieFPSKey"), QStringLiteral("movieFPSKey"));
    row(QStringLiteral("movieSavePathKey"), QStringLiteral("movieSavePathKey"));
    row(QStringLiteral("themeSettingsKey"), QStringLiteral("theme"));
    row(QStringLiteral("qwebchannelJS"), QString());
    row(QStringLiteral("settingsKey"), QStringLiteral("BaseApplication"));
    row(QStringLiteral("bitDepthKey"), QStringLiteral("bitdepth"));
    row(QStringLiteral("sheetPaddingKey"), QStringLiteral("sheetPadding"));
    row(QStringLiteral("darkMode"), true);
    row(QStringLiteral("defaultStyle"), QStringLiteral("Material Dark"));
    row(QStringLiteral("osVersionName"), QSysInfo::productVersion());
    row(QStringLiteral("buildVersion"), QVariant()); // checked below
    row(QStringLiteral("TW"), QVariant());           // checked below
}

void TestStartup::contextProperties()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    const QVariant value = m_app->engine()->rootContext()->contextProperty(name);
    // Every listed name must be set on the root context; an unset property reads as an invalid
    // variant.
    QVERIFY2(value.isValid(), qPrintable(name));
    if (name == QLatin1String("availableStyles")) {
        QCOMPARE(value.toStringList(), m_app->availableStyles());
    } else if (name == QLatin1String("trimmer")) {
        // The trimmer is compared by address with the application's own instance.
        QCOMPARE(value.value<QObject *>(), static_cast<QObject *>(&m_app->trimmer()));
    } else if (name == QLatin1String("TW")) {
        QCOMPARE(value.value<QObject *>(), static_cast<QObject *>(getTW()));
    } else if (name == QLatin1String("buildVersion")) {
        // The build version must be exactly seven lowercase hex characters and equal to what
        // getBuldNumber returns.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{7}$"))
                    .match(value.toString()).hasMatch());
        QCOMPARE(value.toString(), TilewrightApplication::getBuldNumber());
    } else {
        // Checking the type first means a value of a different type, such as a string holding
        // "false", fails even where QVariant would compare it equal after conversion.
        QCOMPARE(value.userType(), expected.userType());
        QCOMPARE(value, expected);
    }
}

void TestStartup::absentAndProvider()
{
    QQmlContext *context = m_app->engine()->rootContext();
    // These two keys must not be exposed to QML at all.
    QVERIFY(!context->contextProperty(QStringLiteral("lastFilePathKey")).isValid());
    QVERIFY(!context->contextProperty(QStringLiteral("lastImportFilePathKey")).isValid());
    QQmlImageProviderBase *provider = m_app->engine()->imageProvider(QStringLiteral("twImageProvider"));
    QVERIFY(provider);
    // The engine's registered provider is a different object from the one getImageProvider
    // returns.
    QVERIFY(provider != static_cast<QQmlImageProviderBase *>(getImageProvider()));
}

void TestStartup::ffmpegFound()
{
    // Before wiring the property is already a bool and false, on either run.
    QCOMPARE(m_ffmpegFoundAfterLoad.userType(), int(QMetaType::Bool));
    QCOMPARE(m_ffmpegFoundAfterLoad.toBool(), false);
    // When ffmpeg is hidden, the && skips FfmpegTool::isAvailable and the expected value is false.
    const bool expected = !m_hideFfmpeg && FfmpegTool::isAvailable();
    // The plain run treats a missing ffmpeg as an environment failure, not as the hidden case.
    if (!m_hideFfmpeg)
        QVERIFY2(expected, "ffmpeg is expected on PATH in the plain run");
    QCOMPARE(m_ffmpegFoundAfterWiring.userType(), int(QMetaType::Bool));
    QCOMPARE(m_ffmpegFoundAfterWiring.toBool(), expected);

    // A record raised before the wiring reached only the log; the missing
    // ffmpeg's came after it and so reached the spy attached before, once.
    const int missing = countTitled(*m_errorsBeforeWiring, QStringLiteral("Ffmpeg could not be found"));
    QCOMPARE(missing, expected ? 0 : 1);
    if (!expected) {
        for (const QList<QVariant> &arguments : *m_errorsBeforeWiring) {
            const QVariantMap record = recordOf(arguments);
            // Only the missing-ffmpeg records have their description checked; other records are
            // ignored here.
            if (record.value(QStringLiteral("title")) == QLatin1String("Ffmpeg could not be found"))
                QCOMPARE(record.value(QStringLiteral("description")).toString(),
                         QStringLiteral("The Ffmpeg executable could not be found and thuse "
                                        "export as movie has been disabled"));
        }
    }
    // No record reports a missing settings object, so the settings item was found during wiring.
    QCOMPARE(countTitled(*m_errorsBeforeWiring, QStringLiteral("Could Not Find Settings Object")), 0);
}

void TestStartup::wiring_data()
{
    QTest::addColumn<QByteArray>("rootSignal");
    // "which" picks the controller call that wiring uses; the marker is the payload that must
    // arrive unchanged.
    QTest::addColumn<int>("which");
    QTest::addColumn<QVariant>("marker");

    QVariantMap error{{QStringLiteral("title"), QStringLiteral("marker-title")},
                      {QStringLiteral("description"), QStringLiteral("marker-description")}};
    QVariantMap info{{QStringLiteral("info"), QStringLiteral("marker-info")}};
    // SIGNAL() gives the string form that QSignalSpy's string constructor requires.
    QTest::newRow("postError") << QByteArray(SIGNAL(errorEmitted(QVariant))) << 0 << QVariant(error);
    QTest::newRow("imageImported") << QByteArray(SIGNAL(imageWasImported(QVariant))) << 1
                                   << QVariant(QStringLiteral("file:///marker.png"));
    QTest::newRow("logInfo") << QByteArray(SIGNAL(logInfoEmitted(QVariant))) << 2 << QVariant(info);
    QTest::newRow("progressDetails") << QByteArray(SIGNAL(progressDetails(QVariant))) << 3
                                     << QVariant(QStringLiteral("marker-details"));
    QTest::newRow("progressValue") << QByteArray(SIGNAL(progressValue(QVariant))) << 4
                                   << QVariant(0.25);
    // progressFinished takes no argument, so its marker is an invalid variant and is never
    // compared.
    QTest::newRow("progressFinished") << QByteArray(SIGNAL(progressFinished())) << 5 << QVariant();
    QTest::newRow("progressStatus") << QByteArray(SIGNAL(progressStatus(QVariant))) << 6
                                    << QVariant(QStringLiteral("marker-status"));
}

void TestStartup::wiring()
{
    QFETCH(QByteArray, rootSignal);
    QFETCH(int, which);
    QFETCH(QVariant, marker);

    // Spies on the root's QML signal, not on the controller, so only a working connection lets the
    // marker through.
    QSignalSpy spy(m_root, rootSignal.constData());
    QVERIFY(spy.isValid());
    V1::TW *tw = getTW();
    // Rows 0 to 2 go through the controller's emit helpers; rows 3 to 6 emit the controller's
    // signals directly.
    switch (which) {
    case 0: tw->emitError(marker.toMap()); break;
    case 1: tw->emitImageImported(marker); break;
    case 2: tw->emitLogInfo(marker.toMap()); break;
    case 3: emit tw->progressDetails(marker); break;
    case 4: emit tw->progressValue(marker); break;
    case 5: emit tw->progressFinished(); break;
    case 6: emit tw->progressStatus(marker); break;
    }
    // Exactly one delivery: a doubled connection would give two.
    QCOMPARE(spy.count(), 1);
    if (which == 5) {
        QCOMPARE(spy.first().count(), 0);
    } else {
        QCOMPARE(spy.first().count(), 1);
        const QVariant got = spy.first().first();
        // Maps are compared as maps; other markers, such as 0.25 for progressValue, are compared
        // as whole variants.
        if (marker.type() == QVariant::Map)
            QCOMPARE(got.toMap(), marker.toMap());
        else
            QCOMPARE(got, marker);
    }
}

void TestStartup::unsupportedBitDepth_data()
{
    QTest::addColumn<QByteArray>("rootSignal");
    QTest::addColumn<QString>("description");
    // The file description embeds the save folder through %1; the sheet description has no folder.
    QTest::newRow("exportAsFile") << QByteArray("exportAsFile") << QStringLiteral("Could not save %1 with bit depth 16");
    QTest::newRow("exportAsSheet") << QByteArray("exportAsSheet") << QStringLiteral("Could not save with bit depth 16");
}

void TestStartup::unsupportedBitDepth()
{
    QFETCH(QByteArray, rootSignal);
    QFETCH(QString, description);

    // The expected text uses native separators, while the request below passes the folder as a
    // file URL.
    const QString folder = QDir::toNativeSeparators(m_dir->path());
    // A minimal request for one 8x8 frame, frames 0 to 0, asking for bit depth 16, which both
    // export paths reject.
    QVariantMap request{
        {QStringLiteral("Model"), QVariantList()},
        {QStringLiteral("cellSize"), QSize(8, 8)},
        {QStringLiteral("canvasSize"), QSize(8, 8)},
        {QStringLiteral("columns"), 1},
        {frameNameKey, QStringLiteral("frame")},
        {startFrameKey, 0},
        {endFrameKey, 0},
        {fileExtKey, QStringLiteral("png")},
        {bitDepthKey, 16},
        {sheetPaddingKey, QSize(0, 0)},
        {saveFolderPathKey, QUrl::fromLocalFile(m_dir->path()).toString()},
    };
    QSignalSpy errors(m_root, SIGNAL(errorEmitted(QVariant)));
    // Signals in rows are bare names, so the QVariant parameter is appended to build the
    // signature.
    const QByteArray signature = rootSignal + "(QVariant)";
    const int index = m_root->metaObject()->indexOfSignal(signature.constData());
    QVERIFY(index >= 0);
    // Invoking a signal's meta method emits it; the direct connection lets handlers run before
    // invoke returns, so errors can be counted at once.
    QVERIFY(m_root->metaObject()->method(index).invoke(m_root, Qt::DirectConnection,
                                                       Q_ARG(QVariant, QVariant(request))));
    // Exactly one error record per rejected request.
    QCOMPARE(errors.count(), 1);
    const QVariantMap record = recordOf(errors.first());
    QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("Unsupported Save Bit Depth"));
    // For a folder /tmp/x the file row expects "Could not save /tmp/x with bit depth 16"; the
    // sheet row is compared as written.
    const QString expected = description.contains(QLatin1String("%1")) ? description.arg(folder) : description;
    QCOMPARE(record.value(QStringLiteral("description")).toString(), expected);
}

void TestStartup::freeImageMessageFromPool()
{
    // A truncated PNG makes FreeImage report through its message hook on
    // the thread that loads it.
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString whole = m_dir->filePath(QStringLiteral("whole.png"));
    QVERIFY(image.save(whole));
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString truncated = m_dir->filePath(QStringLiteral("truncated.png"));
    QFile out(truncated);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Keeps only the first half of the file, e.g. 100 bytes become 50, cutting off the rest of the
    // image.
    out.write(bytes.left(bytes.size() / 2));
    out.close();

    QSignalSpy errors(m_root, SIGNAL(errorEmitted(QVariant)));
    // The direct connection makes record run on whichever thread the root emits errorEmitted from.
    ThreadRecorder recorder;
    QVERIFY(connect(m_root, SIGNAL(errorEmitted(QVariant)), &recorder, SLOT(record(QVariant)),
                    Qt::DirectConnection));

    QThread *poolThread = nullptr;
    const QByteArray path = QFile::encodeName(truncated);
    // poolThread is captured by reference; this is sound only because the future is waited on
    // before it is read.
    QFuture<void> load = QtConcurrent::run(QThreadPool::globalInstance(), [path, &poolThread]() {
        poolThread = QThread::currentThread();
        // Loaded with flag 0; a null result is possible and is simply skipped.
        FIBITMAP *bitmap = FreeImage_Load(FIF_PNG, path.constData(), 0);
        if (bitmap)
            FreeImage_Unload(bitmap);
    });
    load.waitForFinished();
    // The load must really have run on a pool thread, not on the test thread.
    QVERIFY(poolThread && poolThread != QThread::currentThread());
    // Spins the event loop until a record arrives, since the report may be delivered later through
    // it.
    QTRY_VERIFY(errors.count() >= 1);
    for (const QList<QVariant> &arguments : qAsConst(errors)) {
        const QVariantMap record = recordOf(arguments);
        // Every error raised during this load carries the FreeImage title and a non-empty
        // description.
        QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("FreeImage Save Encounted"));
        QVERIFY(!record.value(QStringLiteral("description")).toString().isEmpty());
    }
    QVERIFY(!recorder.threads.isEmpty());
    // Each delivery happened on the test thread, so the hook's message crossed from the pool
    // thread before the root emitted it.
    for (QThread *thread : qAsConst(recorder.threads))
        QCOMPARE(thread, QThread::currentThread());
}

void TestStartup::providerLoadReportsImport()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString path = m_dir->filePath(QStringLiteral("green.png"));
    QVERIFY(image.save(path));
    const QString id = QUrl::fromLocalFile(path).toString();

    QSignalSpy imported(m_root, SIGNAL(imageWasImported(QVariant)));
    // An asynchronous request with no requested size; the import report and the image come back on
    // separate paths.
    QFuture<QImage> future = getImageProvider()->requestImageAsync(id, QSize(-1, -1));
    // QTRY keeps the event loop running so a report queued from the loading thread can arrive.
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(imported.first().first().toString(), id);
    future.waitForFinished();
    // The loaded image keeps its full 8x8 size.
    QCOMPARE(future.result().size(), QSize(8, 8));
}

void TestStartup::openFileLimit()
{
    struct rlimit limit;
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit on open files must equal the hard limit once start-up has run.
    QCOMPARE(limit.rlim_cur, limit.rlim_max);
}

// The loaded window holds no dialog, no preview window and no menu entry:
// it builds them once its first frame is on screen, none of them shown.
void TestStartup::deferredParts()
{
    // On failure the message lists every part that existed right after load.
    QVERIFY2(m_madeAtLoad.isEmpty(), qPrintable(m_madeAtLoad.join(QLatin1Char(' '))));
    // Waits up to 20000 ms for the window to report its deferred parts built.
    QTRY_VERIFY_WITH_TIMEOUT(m_root->property("deferredPartsMade").toBool(), 20000);
    for (const char *name : {"settingsDialog", "aboutDialog", "clearConfirmDialog",
                             "exportAsFileDialog", "exportAsSheetDialog", "exportAsMovieDialog",
                             "previewWindow"}) {
        QObject *part = m_root->findChild<QObject *>(QLatin1String(name));
        QVERIFY2(part, name);
        // Each part exists but is not shown.
        QVERIFY2(!part->property("visible").toBool(), name);
    }
    // Menu entries are built separately and reported through their own flag.
    QVERIFY(m_root->property("menuEntriesMade").toBool());
    QVERIFY(m_root->findChild<QObject *>(QStringLiteral("importMenuItem")));
    QVERIFY(m_root->findChild<QObject *>(QStringLiteral("aboutMenuItem")));
}

void TestStartup::noQmlOrConnectWarnings()
{
    // Everything the installed filter kept since initTestCase, from start-up through every earlier
    // test function.
    const QStringList unexpected = MessageLog::messages();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
}

// No application is created by the test main; initTestCase builds it through setupApplication and
// cleanupTestCase destroys it.
QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
