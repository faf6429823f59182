#pragma once

#include "common/reporterror.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// --- image query includes (twimagequeries.cpp) ---
#include "controller/qimagemodelitem.h"

#include <QRect>
#include <QSize>
// --- end image query includes ---

class QFileDialog;

namespace Tilewright {

class IFileFormat;
class FFmpegConverter;

namespace V1 {

class FrameImporter;
class FramePreloader;

// The controller: the one process-wide object through which the user
// interface reaches the core for file-dialog formats, URL checks, last
// folders, clipboard, image queries, frame import and update checks. It also
// carries the error, log and progress signals of the whole program.
class TW : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUpdate READ getCanUpdate WRITE setCanUpdate NOTIFY canUpdateChanged)

public:
    explicit TW(QObject *parent = nullptr);
    ~TW() override;

    // The process-wide instance, created on the first call. It lives on the
    // application's thread whichever thread makes that call, once the
    // application object exists.
    static TW *getInstance();

    // The user interface's settings object (a QML Settings); only its
    // QObject properties "lastFilePath" and "lastImportFilePath" are used.
    Q_INVOKABLE void setSettings(QObject *settings);

    // --- image queries (twimagequeries.cpp) ---
    // A frame item for the trimmer: the rectangle and the URL read as user
    // input (a plain absolute path becomes a file URL).
    Q_INVOKABLE Tilewright::ImageModelv1::QImageModelItem imageModelItem(QRect rect, QString url);
    // QSize() when the file is missing or does not decode.
    Q_INVOKABLE QSize imageSize(QUrl fileName);
    // Loads the frame image of the id into the shared cache, as a tile
    // would (imageImported on success, an error record on failure), on the
    // calling thread; the image's size, an invalid size when it has none.
    Q_INVOKABLE QSize loadFrameImage(const QString &id);
    // Loads the frame images of the ids the same way, one after another on a
    // thread of the controller's preloader, while the caller goes on; each
    // size arrives as frameImageLoaded(ticket, id, size) in the ids' order.
    // Returns the run's ticket; a new run or cancelFrameImages() ends the
    // previous one.
    Q_INVOKABLE int preloadFrameImages(const QStringList &ids);
    Q_INVOKABLE void cancelFrameImages();
    // Loads the frame images of the ids the same way, for frames that need
    // their sizes, on a preloader of its own (an import's preload goes on
    // meanwhile): each size arrives as frameImageLoaded with the returned
    // ticket. Runs do not end each other; each is loaded in full after the
    // ones before it, until cancelFrameSizes() ends them all.
    Q_INVOKABLE int preloadFrameSizes(const QStringList &ids);
    Q_INVOKABLE void cancelFrameSizes();
    // Ends the preloads and waits for the images they are loading (at
    // shut-down, before the image library goes).
    void stopFrameImages();
    Q_INVOKABLE QSize getTestImageSize(QUrl fileName);
    Q_INVOKABLE QString imageFormat(QUrl fileName);
    Q_INVOKABLE QString filePathFromURL(QUrl fileUrl);
    // --- end image queries ---

    // File-dialog format maps (twformats.cpp).
    Q_INVOKABLE QStringList getImportDialogFilter();
    Q_INVOKABLE QVariantMap getOpenFileName();
    Q_INVOKABLE QVariantMap getSaveFileName();
    Q_INVOKABLE QVariantMap getSaveMovieFileNamesFilters(int bitDepth = -1);

    // Save dialogs. Both ask for the target with an unshown dialog from the
    // create* functions below, store the chosen folder and return the chosen
    // path ("" when cancelled).
    QString getSaveFileNameFromDialog(std::optional<QString> filter,
                                      QString defaultName = tr("UntitledAnimation"));
    // The same for QML, which has no optional: an empty filter is none.
    Q_INVOKABLE QString getSaveFileNameFromDialog(const QString &filter,
                                                  const QString &defaultName = tr("UntitledAnimation"));
    Q_INVOKABLE QString getMovieFileName();

    // Which of the URLs can be imported, as URL strings, in input order.
    Q_INVOKABLE QVariantList isURLsSupported(QList<QUrl> urls);

    Q_INVOKABLE QString randomString(int max);
    Q_INVOKABLE bool canWriteToFolder(QUrl folderPath);
    // True when the native path names an existing folder.
    Q_INVOKABLE bool folderExists(QString path);
    // The platform's text of a key sequence given as a QML Action takes it
    // (a StandardKey number, whose first binding counts, or a portable
    // text); "" for none.
    Q_INVOKABLE QString shortcutText(QVariant sequence);
    Q_INVOKABLE QString getBinaryPath();
    Q_INVOKABLE QString getUserHomePath();
    Q_INVOKABLE QString getResourcesPath();
    Q_INVOKABLE QUrl getResourcesUrl(QString suffix);
    // Logs the record and emits postError. Safe on any thread.
    Q_INVOKABLE void emitError(QVariantMap error);
    Q_INVOKABLE void emitLogInfo(QVariantMap info);
    Q_INVOKABLE void setClipboardText(QString text);
    Q_INVOKABLE QString getClipboardText();

    Q_INVOKABLE bool isAnimationFileType(QUrl filePath);
    Q_INVOKABLE QUrl openSaveFileDilaog();

    // Frame import, forwarded to the controller's FrameImporter (see there).
    void replaceWithMainTempDirectory(QList<QVariant> &listofUrls);
    // The same for QML: returns the replaced list.
    Q_INVOKABLE QVariantList replaceWithMainTempDirectory(const QVariantList &listofUrls);
    Q_INVOKABLE bool isTempDirectory(QUrl path);
    // The future's one result is the list of frame URL strings in input
    // order ([] when the import fails).
    Q_INVOKABLE QFuture<QList<QVariant>> getFramesOfAnimations(QList<QUrl> animationsUrls);
    Q_INVOKABLE void cancelImport();
    Q_INVOKABLE QString getMainTempDirectory();

public slots:
    // One step of the running import.
    void updateImportProgress();

public:

    Q_INVOKABLE QUrl nativePathToUrl(QString path);
    Q_INVOKABLE QString urlToNativePath(QUrl path);
    Q_INVOKABLE QString getLastSavePath();
    Q_INVOKABLE void setLastSavePath(QString path);
    Q_INVOKABLE void saveSetting(QString key, const QVariant &value);
    Q_INVOKABLE void setLastImportPath(QString path);
    Q_INVOKABLE QString getLastImportPath();
    Q_INVOKABLE int checkForUpdate(bool showNoUpdate = true);
    Q_INVOKABLE bool hasDarkMode(QString style);
    Q_INVOKABLE bool isDarkMode(QString style);

    void setUpdateFunction(std::function<int(bool)> updateFunction);
    // The settings object's property of that name (invalid without one).
    QVariant getSetting(QString key);
    // Emits imageImported. Safe on any thread.
    void emitImageImported(QVariant id);
    bool getCanUpdate() const;
    void setCanUpdate(bool canUpdate);

    // The save dialogs of getSaveFileNameFromDialog and getMovieFileName,
    // built but not shown: AcceptSave, caption "Save File", the proposed path
    // and the filter, and a default suffix taken from the selected filter's
    // first "*.ext" pattern (so the extension is added before the overwrite
    // question). The caller owns the dialog.
    std::unique_ptr<QFileDialog> createSaveFileDialog(std::optional<QString> filter,
                                                      QString defaultName);
    std::unique_ptr<QFileDialog> createMovieFileDialog();
    // The first "*.ext" extension of a dialog filter, "" when it has none.
    static QString defaultSuffixOfFilter(const QString &filter);

    // What shows a save dialog and returns its result (QDialog::Accepted or
    // Rejected); QDialog::exec unless replaced. Tests replace it so that no
    // dialog is shown; an empty function puts exec back.
    using DialogRunner = std::function<int(QFileDialog &)>;
    void setSaveDialogRunner(DialogRunner runner);

    // Opens the folder of a frame's file in the system's file browser: the
    // folder is the local file's absolute path without its name, opened as a
    // local-file URL through the folder opener, and only when it is an
    // existing folder. False (nothing opened) for a URL that is not a local
    // file and for a folder that does not exist.
    Q_INVOKABLE bool openFrameFolder(const QUrl &frameUrl);
    // What opens a folder URL (QDesktopServices::openUrl unless replaced;
    // tests record the URL instead). An empty function puts it back.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setFolderOpener(UrlOpener opener);

signals:
    void postError(QVariant signaledError);
    void logInfo(QVariant signaledInfo);
    void progressDetails(QVariant detials);
    void progressValue(QVariant value);
    void progressFinished();
    void progressStatus(QVariant status);
    void canUpdateChanged(bool newCanUpdate);
    void imageImported(QVariant);
    void frameImageLoaded(int ticket, const QString &id, const QSize &size);

private:
    // Shows the dialog modally; stores the chosen folder as the last save
    // folder and returns the chosen path, "" when cancelled.
    QString execSaveFileDialog(QFileDialog &dialog);

    using FormatFilter = std::function<bool(const std::shared_ptr<IFileFormat> &)>;
    static QVariantMap getFileFormatsMap(const QString &formatsKey, const QString &extensionsKey,
                                         const QString &allSupportedKey, bool import,
                                         const FormatFilter &filter);
    static void appendFileFormats(const std::vector<std::shared_ptr<IFileFormat>> &formats,
                                  const FormatFilter &filter, QStringList &filters,
                                  QStringList &extensions, QString &allSupported,
                                  QVariantMap &bitDepths);
    static std::shared_ptr<FFmpegConverter> getFFmpegConverter();

    QSet<QString> m_darkModeStyles{QStringLiteral("material"), QStringLiteral("universal")};

    // The frame import, a child of the controller.
    std::unique_ptr<FrameImporter> m_frameImporter;
    // Loads an import's images off the GUI thread; a child of the controller.
    FramePreloader *m_framePreloader = nullptr;
    // Loads the images of frames that need their sizes, the same way.
    FramePreloader *m_frameSizer = nullptr;

    DialogRunner m_saveDialogRunner;
    UrlOpener m_folderOpener;

    QPointer<QObject> m_settings;
    std::function<int(bool)> m_updateFunction;
    bool m_canUpdate = false;
};

} // namespace V1

// The controller singleton (V1::TW::getInstance).
V1::TW *getTW();

} // namespace Tilewright
