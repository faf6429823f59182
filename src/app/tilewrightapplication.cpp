/*
 * Builds and tears down the whole program around one TilewrightApplication on runMain's stack.
 * setupApplication sets what has to precede the QApplication, then creates it and chooses the
 * style. setupEngineAndLoad creates the QML engine, publishes the image provider and context
 * properties through setUpEngine and loads the root document. wireUp then connects the root
 * window's signals to the exporter and the controller's signals to the window. setupStyle has to
 * run before setUpEngine, since it fills the styles list and the dark-mode flag published there.
 * runMain puts the signal quitter and the update check around the event loop, and the destructor
 * stops image work and FreeImage before the engine goes.
 */
#include "app/tilewrightapplication.h"

#include "app/signalquitter.h"
#include "app/sparkleautoupdater.h"
#include "common/keyconstants.h"
#include "controller/ffmpegtool.h"
#include "controller/qimagemodelitem.h"
#include "controller/qmlutil.h"
#include "controller/tempowner.h"
#include "controller/tw.h"
#include "platform/quickfuture.h"
#include "views/checkerfill.h"
#include "views/imageprovider.h"
#include "views/tileimage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaType>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QSysInfo>
#include <QThreadPool>
#include <QtDebug>
#include <QtQml>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#ifndef TW_ORGANIZATION_DOMAIN
#define TW_ORGANIZATION_DOMAIN "brindlecote-works.invalid"
#endif
#ifndef TW_HELP_URL
#define TW_HELP_URL ""
#endif
#ifndef TW_QT_LICENSE_URL
#define TW_QT_LICENSE_URL ""
#endif
#ifndef TW_FFMPEG_LICENSE_URL
#define TW_FFMPEG_LICENSE_URL ""
#endif
#ifndef TW_BUILD_ID
#define TW_BUILD_ID "0000000"
#endif

// The user interface is compiled into the static core library, whose
// resource initialiser the linker would otherwise drop.
static void initUserInterfaceResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside
    // Tilewright.
    Q_INIT_RESOURCE(qml);
}

namespace Tilewright {

namespace {

template <typename T>
void registerMetaTypeOnce(const char *name)
{
    // Registers T only when the meta-type system does not know the name yet, so a repeated call or
    // an earlier registration keeps the existing id.
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

} // namespace

QUrl TilewrightApplication::defaultRootUrl()
{
    return QUrl(QStringLiteral("qrc:/main.qml"));
}

TilewrightApplication::TilewrightApplication()
{
    // Runs before main creates the QApplication, so the qrc: root document is reachable by the
    // time setupEngineAndLoad loads it.
    initUserInterfaceResources();
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(freeImageHandeler);
}

TilewrightApplication::~TilewrightApplication()
{
    // No image load may use FreeImage after its end: neither an import's
    // preload nor a tile's.
    V1::TW::getInstance()->stopFrameImages();
    // waitForDone blocks until every queued and running task of the global pool has ended, so no
    // load still running calls FreeImage after the de-initialisation below.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    FreeImage_DeInitialise();
    // The engine (and with it the settings item, which saves now) goes while
    // the QApplication lives and before the trimmer it points at.
    m_rootWindow = nullptr;
    m_engine.reset();
}

// The three phases run in order; a failed load returns false before wireUp, so nothing gets
// connected to a missing window.
bool TilewrightApplication::main(int &argc, char **argv, std::optional<int> sceneGraphBackend,
                                 const QUrl &rootUrl)
{
    setupApplication(argc, argv, sceneGraphBackend);
    if (!setupEngineAndLoad(rootUrl))
        return false;
    wireUp();
    return true;
}

void TilewrightApplication::setupApplication(int &argc, char **argv,
                                             std::optional<int> sceneGraphBackend)
{
    // The open-file limit and the atlas variables are set before the QApplication or any window
    // exists; a failure to raise the limit is only logged, and start-up goes on.
    raiseOpenFileLimit();
    useSmallTextureAtlas();

    registerTypes();

    // Only a given value from 0 to 9 is cast to a graphics API and applied; nullopt or a value out
    // of that range leaves Qt's own choice.
    if (sceneGraphBackend && *sceneGraphBackend >= 0 && *sceneGraphBackend <= 9)
        QQuickWindow::setSceneGraphBackend(
            static_cast<QSGRendererInterface::GraphicsApi>(*sceneGraphBackend));

    // Qt reads this attribute only when the QApplication is constructed, so it must be set before
    // the next line.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);

    // QApplication keeps a reference to argc, so the caller's argc must outlive the application
    // object.
    m_app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("0.8.12"));
    // The organization name and domain decide where a default QSettings stores its values, so they
    // must be set before setupStyle writes the theme.
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlecote Works"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(TW_ORGANIZATION_DOMAIN));

    // Temporary folders of runs that were killed or crashed.
    Tilewright::TempOwner::sweepTemporaryLocation();

    setupStyle();
}

bool TilewrightApplication::setupEngineAndLoad(const QUrl &rootUrl)
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    setUpEngine(*m_engine);

    // Before the load: the first tiles may be served while it runs.
    getImageProvider()->setRequestImageDelegate(imageRequestDelegate);

    m_engine->load(rootUrl);

    // Cleared first, so that a failed load leaves rootWindow() null.
    m_rootWindow = nullptr;
    const QList<QObject *> roots = m_engine->rootObjects();
    // Only the first root object counts, and only when it is a QQuickWindow; a root that is a
    // plain Item gives null here, and the load counts as failed.
    QQuickWindow *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window || !window->property("contentItem").value<QQuickItem *>()) {
        reportError(QObject::tr("Could Not Load the User Interface"),
                    QObject::tr("The main window could not be created from %1")
                        .arg(rootUrl.toString()));
        return false;
    }
    m_rootWindow = window;
    return true;
}

void TilewrightApplication::wireUp()
{
    QQuickWindow *root = m_rootWindow;
    if (!root)
        return;
    V1::TW *tw = getTW();

    QObject *settings = nullptr;
    // Only the direct QObject children of the content item are searched, and the first one named
    // mainSettings wins; a settings object nested deeper is not found.
    if (QQuickItem *content = root->property("contentItem").value<QQuickItem *>()) {
        for (QObject *child : content->children()) {
            if (child->objectName() == QLatin1String("mainSettings")) {
                settings = child;
                break;
            }
        }
    }
    if (settings)
        tw->setSettings(settings);
    else
        reportError(QObject::tr("Could Not Find Settings Object"),
                    QObject::tr("No Settings Will be saved or loaded"));

    // These string-based connections are resolved at run time: a signal or slot that the root or
    // the exporter does not declare makes connect fail with a warning, not with a build error.
    QObject::connect(root, SIGNAL(exportAsFile(QVariant)), &m_exporter,
                     SLOT(processAsFiles(QVariant)));
    QObject::connect(root, SIGNAL(exportAsSheet(QVariant)), &m_exporter,
                     SLOT(processAsSheet(QVariant)));
    QObject::connect(root, SIGNAL(exportAsMovie(QVariant)), &m_exporter,
                     SLOT(processAsMovie(QVariant)));
    QObject::connect(tw, SIGNAL(postError(QVariant)), root, SIGNAL(errorEmitted(QVariant)));
    QObject::connect(tw, SIGNAL(imageImported(QVariant)), root,
                     SIGNAL(imageWasImported(QVariant)));
    QObject::connect(tw, SIGNAL(logInfo(QVariant)), root, SIGNAL(logInfoEmitted(QVariant)));
    QObject::connect(tw, SIGNAL(progressDetails(QVariant)), root,
                     SIGNAL(progressDetails(QVariant)));
    QObject::connect(tw, SIGNAL(progressValue(QVariant)), root, SIGNAL(progressValue(QVariant)));
    QObject::connect(tw, SIGNAL(progressFinished()), root, SIGNAL(progressFinished()));
    QObject::connect(tw, SIGNAL(progressStatus(QVariant)), root,
                     SIGNAL(progressStatus(QVariant)));

    // Replaces the false published by setUpEngine with the detected value; isFfmpegInstalled also
    // reports a missing ffmpeg.
    m_engine->rootContext()->setContextProperty(QStringLiteral("ffmpegFound"),
                                                isFfmpegInstalled());

    prepareDeferredPartsAfterFirstFrame(root);
}

void TilewrightApplication::prepareDeferredPartsAfterFirstFrame(QQuickWindow *root)
{
    // The window builds what it left out of start-up (its dialogs, the
    // preview window) once its first frame is on screen. The frame is
    // reported on the render thread; the window is asked on its own.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        root, &QQuickWindow::frameSwapped, root,
        [root, connection]() {
            // frameSwapped can queue several calls before the first one runs; once the connection
            // is cleared, the later calls return here, so the window is asked only once.
            if (!*connection)
                return;
            // The lambda holds the shared connection so that it can cut itself off; disconnecting
            // also frees the lambda.
            QObject::disconnect(*connection);
            *connection = QMetaObject::Connection();
            // Called only when the root declares a prepareDeferredParts() method without
            // arguments; a root document without one is left as it is.
            if (root->metaObject()->indexOfMethod("prepareDeferredParts()") >= 0)
                QMetaObject::invokeMethod(root, "prepareDeferredParts");
        },
        Qt::QueuedConnection);
}

void TilewrightApplication::registerTypes()
{
    // The static flag makes every call after the first return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    registerMetaTypeOnce<ImageModelv1::QImageModelItem>("Tilewright::ImageModelv1::QImageModelItem");
    registerMetaTypeOnce<QDeadSpace>("Tilewright::QDeadSpace");
    registerMetaTypeOnce<QMLUtil>("Tilewright::QMLUtil");

    qmlRegisterType<TileImage>("Views", 1, 0, "Tile");
    qmlRegisterType<CheckerFill>("Views", 1, 0, "CheckerFill");

    // Lets QML use futures of QVariantList, whose result variantListToVariant turns into one
    // QVariant.
    QuickFuture::registerType<QVariantList>(variantListToVariant);
}

void TilewrightApplication::setupStyle()
{
    V1::TW *tw = getTW();
    QQuickStyle::setFallbackStyle(QStringLiteral("Default"));

    // Fusion is dropped from the styles offered, and each style the controller says has a dark
    // mode is listed with " Dark" appended, so "Material" becomes "Material Dark".
    m_availableStyles = QQuickStyle::availableStyles();
    m_availableStyles.removeOne(QStringLiteral("Fusion"));
    for (QString &style : m_availableStyles) {
        if (tw->hasDarkMode(style))
            style += QStringLiteral(" Dark");
    }

    {
        // Writes defaultStyle under BaseApplication/theme on every start and syncs at once, before
        // the engine and its settings item exist.
        QSettings settings;
        settings.setValue(settingsKey + QLatin1Char('/') + themeSettingsKey, defaultStyle);
        settings.sync();
    }

    // Strips the dark suffix to get Qt's style name: "Material Dark" split on " Dark" gives
    // ["Material", ""], whose first part is "Material"; a name without the suffix comes back
    // whole.
    const QString style = defaultStyle.split(QStringLiteral(" Dark"), Qt::KeepEmptyParts,
                                             Qt::CaseSensitive)
                              .first();
    QQuickStyle::setStyle(style);
    m_darkMode = tw->isDarkMode(style);
}

void TilewrightApplication::setUpEngine(QQmlEngine &engine)
{
    setUpEngine(engine, getTW());
}

void TilewrightApplication::setUpEngine(QQmlEngine &engine, QObject *controller)
{
    engine.addImageProvider(QStringLiteral("twImageProvider"), new ImageProvider);

    QQmlContext *context = engine.rootContext();
    context->setContextProperty(QStringLiteral("debug"), false);
    // setContextProperty stores the value as it is now, so a later change to m_availableStyles or
    // m_darkMode is not seen by QML.
    context->setContextProperty(QStringLiteral("availableStyles"), m_availableStyles);
    // Published as a pointer, so the trimmer must outlive the engine; the destructor resets the
    // engine first.
    context->setContextProperty(QStringLiteral("trimmer"), &m_trimmer);
    context->setContextProperty(QStringLiteral("visualDebug"), false);
    context->setContextProperty(QStringLiteral("startFrameKey"), startFrameKey);
    context->setContextProperty(QStringLiteral("endFrameKey"), endFrameKey);
    context->setContextProperty(QStringLiteral("fileExtKey"), fileExtKey);
    context->setContextProperty(QStringLiteral("fileExtMovieKey"), fileExtMovieKey);
    context->setContextProperty(QStringLiteral("saveFolderPathKey"), saveFolderPathKey);
    context->setContextProperty(QStringLiteral("frameNameKey"), frameNameKey);
    context->setContextProperty(QStringLiteral("frameRectKey"), frameRectKey);
    context->setContextProperty(QStringLiteral("saveFileDialogFormats"), saveFileDialogFormats);
    context->setContextProperty(QStringLiteral("saveFileDialogFormatsExt"),
                                saveFileDialogFormatsExt);
    context->setContextProperty(QStringLiteral("saveFileDialogFormatsAllSupported"),
                                saveFileDialogFormatsAllSupported);
    context->setContextProperty(QStringLiteral("importFileDialogFormats"),
                                importFileDialogFormats);
    context->setContextProperty(QStringLiteral("importFileDialogFormatsExt"),
                                importFileDialogFormatsExt);
    context->setContextProperty(QStringLiteral("importFileDialogFormatsAllSupported"),
                                importFileDialogFormatsAllSupported);
    context->setContextProperty(QStringLiteral("movieFileNameKey"), movieFileNameKey);
    context->setContextProperty(QStringLiteral("movieFPSKey"), movieFPSKey);
    context->setContextProperty(QStringLiteral("movieSavePathKey"), movieSavePathKey);
    context->setContextProperty(QStringLiteral("themeSettingsKey"), themeSettingsKey);
    context->setContextProperty(QStringLiteral("qwebchannelJS"), QString());
    context->setContextProperty(QStringLiteral("settingsKey"), settingsKey);
    context->setContextProperty(QStringLiteral("bitDepthKey"), bitDepthKey);
    context->setContextProperty(QStringLiteral("sheetPaddingKey"), sheetPaddingKey);
    context->setContextProperty(QStringLiteral("darkMode"), m_darkMode);
    context->setContextProperty(QStringLiteral("defaultStyle"), defaultStyle);
    context->setContextProperty(QStringLiteral("osVersionName"), QSysInfo::productVersion());
    context->setContextProperty(QStringLiteral("buildVersion"), getBuldNumber());
    context->setContextProperty(QStringLiteral("TW"), controller);
    context->setContextProperty(QStringLiteral("buildLinks"), buildLinks());
    // Known from the start, so no binding meets an undefined name; wireUp
    // sets the detected value.
    context->setContextProperty(QStringLiteral("ffmpegFound"), false);
}

QString TilewrightApplication::getBuldNumber()
{
    static const QString buildNumber = QStringLiteral(TW_BUILD_ID);
    return buildNumber;
}

QVariantMap TilewrightApplication::buildLinks()
{
    return QVariantMap{
        {QStringLiteral("help"), QStringLiteral(TW_HELP_URL)},
        {QStringLiteral("qtLicense"), QStringLiteral(TW_QT_LICENSE_URL)},
        {QStringLiteral("ffmpegLicense"), QStringLiteral(TW_FFMPEG_LICENSE_URL)},
    };
}

QApplication *TilewrightApplication::application() const
{
    return m_app.get();
}

QQmlApplicationEngine *TilewrightApplication::engine() const
{
    return m_engine.get();
}

QQuickWindow *TilewrightApplication::rootWindow() const
{
    return m_rootWindow;
}

ImageUtil &TilewrightApplication::exporter()
{
    return m_exporter;
}

QDeadSpace &TilewrightApplication::trimmer()
{
    return m_trimmer;
}

QStringList TilewrightApplication::availableStyles() const
{
    return m_availableStyles;
}

bool TilewrightApplication::darkMode() const
{
    return m_darkMode;
}

int runMain(int &argc, char **argv, const QUrl &rootUrl)
{
    // Stays 1 when the user interface does not load, so that failure ends the program with 1 and
    // without the event loop.
    int exitCode = 1;
    {
        // Scoped to this block, so the application and its QApplication are destroyed before the
        // pool wait below.
        TilewrightApplication application;
        if (application.main(argc, argv, std::nullopt, rootUrl)) {
            // SIGTERM, SIGINT and SIGHUP end the event loop like a closed
            // window, so the clean-up below and at exit runs; when this
            // thread is too busy to answer, the quitter's own thread removes
            // the temporary files and ends the process.
            SignalQuitter quitter;
            // The quitter is destroyed before the application at the end of the block, after the
            // event loop has ended, as it requires.
            exitCode = runEventLoopUnlessQuit(setupUpdateFunction(), &QApplication::exec);
            // A signal's code wins over exec's result: SIGTERM, number 15, gives 128 + 15 = 143.
            if (quitter.caughtSignal())
                exitCode = quitter.exitCode();
        }
    }
    // The provider, its cache and the controller outlive the application
    // object; let their last pool tasks end before static destruction (the
    // global pool is gone once the QApplication has ended).
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    return exitCode;
}

void DLL_CALLCONV freeImageHandeler(FREE_IMAGE_FORMAT fif, const char *message)
{
    // The format is ignored, and a null message gives an empty description.
    Q_UNUSED(fif)
    reportError(QStringLiteral("FreeImage Save Encounted"),
                message ? QString::fromLatin1(message) : QString());
}

bool checkForProgram(const QString &programName)
{
    // Looks in the controller's binary path; only ffmpeg is searched through FfmpegTool::program,
    // which answers an empty path when it finds nothing.
    const QString directory = getTW()->getBinaryPath();
    if (programName == QLatin1String("ffmpeg"))
        return !FfmpegTool::program(directory).isEmpty();
    const QFileInfo info(directory + QDir::separator() + programName);
    return info.isFile() && info.isExecutable();
}

bool isFfmpegInstalled()
{
    const bool found = checkForProgram(QStringLiteral("ffmpeg"));
    if (!found)
        reportError(QObject::tr("Ffmpeg could not be found"),
                    QObject::tr("The Ffmpeg executable could not be found and thuse export as "
                                "movie has been disabled"));
    return found;
}

QVariant variantListToVariant(QVariantList list)
{
    return QVariant(list);
}

void imageRequestDelegate(QVariant id)
{
    getTW()->emitImageImported(id);
}

void useSmallTextureAtlas()
{
    // If the user has set either variable, both are left untouched; both are set to 512 only when
    // neither is set.
    if (qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") || qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        return;
    qputenv("QSG_ATLAS_WIDTH", "512");
    qputenv("QSG_ATLAS_HEIGHT", "512");
}

bool raiseOpenFileLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        qWarning("Could not read the open-file limit: %s", std::strerror(errno));
        return false;
    }
    // Nothing to raise when the soft limit already equals the hard one; with a soft 256 and a hard
    // 10240, the soft limit becomes 10240.
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        qWarning("Could not raise the open-file limit: %s", std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace Tilewright
