#pragma once

#include "controller/qdeadspace.h"
#include "export/imageutil.h"

#include <FreeImage.h>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QApplication;
class QObject;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace Tilewright {

// The application object: starts FreeImage, creates the QApplication, the
// style, the QML engine with its context properties, loads the user
// interface and wires it to the controller and the exporter; its end shuts
// all of it down in order. Lives on main's stack.
//
// The start-up runs in three phases (main runs all three):
//   1. setupApplication: meta-types, QML types, futures, the QApplication,
//      names and style;
//   2. setupEngineAndLoad: the engine, its provider and context properties,
//      the image-loaded delegate, then the root document;
//   3. wireUp: settings hand-over, signal wiring and ffmpeg detection.
class TilewrightApplication
{
public:
    static QUrl defaultRootUrl();

    TilewrightApplication();
    ~TilewrightApplication();
    TilewrightApplication(const TilewrightApplication &) = delete;
    TilewrightApplication &operator=(const TilewrightApplication &) = delete;

    // The whole start-up. False when the root document gave no window with
    // a content item: that is reported, nothing is wired, and the program is
    // to end without its event loop.
    bool main(int &argc, char **argv, std::optional<int> sceneGraphBackend,
              const QUrl &rootUrl = defaultRootUrl());

    void setupApplication(int &argc, char **argv, std::optional<int> sceneGraphBackend);
    // Creates the engine and loads rootUrl; true when a root window with a
    // content item came out of it (reported otherwise).
    bool setupEngineAndLoad(const QUrl &rootUrl = defaultRootUrl());
    // Needs a root window (setupEngineAndLoad returned true).
    void wireUp();
    // Has the root window build what it leaves out of start-up (its
    // prepareDeferredParts()) once its first frame is on screen.
    static void prepareDeferredPartsAfterFirstFrame(QQuickWindow *root);

    // The QML types the user interface imports (Views 1.0, QuickFuture) and
    // the meta-types it passes around. Safe before the QApplication exists
    // and to call more than once.
    static void registerTypes();
    void setupStyle();
    // The image provider and every context property, on any engine: the
    // program's and the QML test harness's. controller is the object given
    // to QML as "TW" (the controller singleton in the program).
    void setUpEngine(QQmlEngine &engine);
    void setUpEngine(QQmlEngine &engine, QObject *controller);
    static QString getBuldNumber();
    // The addresses fixed at build time that the user interface may open:
    // "help", "qtLicense" and "ffmpegLicense" (context property
    // "buildLinks").
    static QVariantMap buildLinks();

    QApplication *application() const;
    QQmlApplicationEngine *engine() const;
    // The loaded root window, null before or when loading failed.
    QQuickWindow *rootWindow() const;
    ImageUtil &exporter();
    QDeadSpace &trimmer();
    QStringList availableStyles() const;
    bool darkMode() const;

private:
    std::unique_ptr<QApplication> m_app;
    ImageUtil m_exporter;
    QDeadSpace m_trimmer;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QStringList m_availableStyles;
    bool m_darkMode = false;
    QQuickWindow *m_rootWindow = nullptr;
};

// The whole program: start-up, update check, event loop, shutdown. Returns
// the exit code; non-zero without the event loop when the user interface
// could not be loaded.
int runMain(int &argc, char **argv, const QUrl &rootUrl = TilewrightApplication::defaultRootUrl());

// FreeImage's message callback: every message becomes the error record
// "FreeImage Save Encounted" with the message as its description.
void DLL_CALLCONV freeImageHandeler(FREE_IMAGE_FORMAT fif, const char *message);

// True when the program is found: "ffmpeg" beside the executable (a regular
// executable file) or else on PATH, other names beside the executable only.
bool checkForProgram(const QString &programName);
// checkForProgram("ffmpeg"); reports "Ffmpeg could not be found" when not.
bool isFfmpegInstalled();

QVariant variantListToVariant(QVariantList list);
// The process-wide image provider's delegate: the controller emits
// imageImported with the id.
void imageRequestDelegate(QVariant id);

// Raises the soft limit of open files to the hard one (every mapped image
// holds a descriptor). Logs and returns false when that fails.
bool raiseOpenFileLimit();

// The scene graph packs the window's small pictures (the icons) into one
// texture atlas, by default about the size of the window (1024 x 1024 for
// ours), allocated and cleared when the first frame is drawn: 4 MB for a
// few dozen icons, which costs that frame noticeably under a software
// renderer. Asks for 512 x 512 unless QSG_ATLAS_WIDTH or QSG_ATLAS_HEIGHT
// is set; a picture that does not fit gets a texture of its own.
void useSmallTextureAtlas();

} // namespace Tilewright
