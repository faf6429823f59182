#pragma once

#include "controller/tw.h"

#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

// The controller as QML tests see it: the real one (it derives from it, so
// every method not listed here is the real code), with the calls a test must
// control or that would leave the test recorded instead of run. See the top
// of tst_qmlharness.cpp for how tests use it.
class RecordingTW : public Tilewright::V1::TW
{
    Q_OBJECT
    // Every recorded call, oldest first: {"name": method, "args": [...]}.
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    // The clipboard text, kept here instead of on the display's clipboard.
    Q_PROPERTY(QString clipboardText READ clipboardText WRITE setClipboardTextValue NOTIFY
                   clipboardTextChanged)
    // What the save dialogs "choose" ("" is a cancelled dialog).
    Q_PROPERTY(QString savePath MEMBER m_savePath NOTIFY savePathChanged)
    // What checkForUpdate returns.
    Q_PROPERTY(int updateResult MEMBER m_updateResult NOTIFY updateResultChanged)
    // When true, getFramesOfAnimations hands out a pending future that the
    // test finishes with finishFrames or cancels with cancelImport; when
    // false the real import runs.
    Q_PROPERTY(bool holdFrames MEMBER m_holdFrames NOTIFY holdFramesChanged)
    // Number of futures handed out and not yet finished or cancelled.
    Q_PROPERTY(int pendingFrames READ pendingFrames NOTIFY pendingFramesChanged)
    // When true, preloadFrameImages keeps the images of the run until the
    // test hands them out with releaseImages; heldImages counts them.
    Q_PROPERTY(bool holdImages MEMBER m_holdImages NOTIFY holdImagesChanged)
    Q_PROPERTY(int heldImages READ heldImages NOTIFY heldImagesChanged)
    // The same for preloadFrameSizes: its runs are kept (in order) until
    // releaseSizes; heldSizes counts their images.
    Q_PROPERTY(bool holdSizes MEMBER m_holdSizes NOTIFY holdSizesChanged)
    Q_PROPERTY(int heldSizes READ heldSizes NOTIFY heldSizesChanged)
    // Every URL given to Qt.openUrlExternally (nothing is opened).
    Q_PROPERTY(QVariantList openedUrls READ openedUrls NOTIFY openedUrlsChanged)
    // When true, Qt.openUrlExternally fails as on a desktop without a URL
    // handler (it returns false; nothing is opened or recorded).
    Q_PROPERTY(bool urlHandlerMissing READ urlHandlerMissing WRITE setUrlHandlerMissing
                   NOTIFY urlHandlerMissingChanged)

public:
    explicit RecordingTW(QObject *parent = nullptr);
    ~RecordingTW() override;

    QVariantList calls() const;
    QString clipboardText() const;
    void setClipboardTextValue(const QString &text);
    int pendingFrames() const;
    QVariantList openedUrls() const;
    bool urlHandlerMissing() const;
    void setUrlHandlerMissing(bool missing);

    // The recording part.
    Q_INVOKABLE int callCount(const QString &name) const;
    // The arguments of the latest call of that name (undefined when none).
    Q_INVOKABLE QVariant lastCall(const QString &name) const;
    // Forgets the calls and opened URLs; settings of the fake stay.
    Q_INVOKABLE void clearCalls();
    // Back to the start: no calls, empty clipboard, no pending futures,
    // savePath "", updateResult 0, holdFrames false, urlHandlerMissing false.
    Q_INVOKABLE void reset();
    // Finishes the oldest pending future with result (a list of URL
    // strings); false when none is pending.
    Q_INVOKABLE bool finishFrames(const QVariantList &result);
    // Finishes the oldest pending future without a result.
    Q_INVOKABLE bool finishFramesWithoutResult();
    // Loads the next count held images (on the calling thread) and reports
    // each as the preloader would; false when fewer were held.
    Q_INVOKABLE bool releaseImages(int count);
    Q_INVOKABLE int preloadFrameImages(const QStringList &ids);
    Q_INVOKABLE void cancelFrameImages();
    int heldImages() const;
    // Loads the next count held images of preloadFrameSizes' runs and
    // reports each as its preloader would; false when fewer were held.
    Q_INVOKABLE bool releaseSizes(int count);
    Q_INVOKABLE int preloadFrameSizes(const QStringList &ids);
    Q_INVOKABLE void cancelFrameSizes();
    int heldSizes() const;
    // Recorded (a load on the calling thread, the GUI thread for QML), then
    // the real one.
    Q_INVOKABLE QSize loadFrameImage(const QString &id);

    // The controller's methods, recorded.
    Q_INVOKABLE void setClipboardText(QString text);
    Q_INVOKABLE QString getClipboardText();
    Q_INVOKABLE QFuture<QList<QVariant>> getFramesOfAnimations(QList<QUrl> animationsUrls);
    Q_INVOKABLE void cancelImport();
    Q_INVOKABLE QString getSaveFileNameFromDialog(std::optional<QString> filter,
                                                  QString defaultName = tr("UntitledAnimation"));
    Q_INVOKABLE QString getMovieFileName();
    Q_INVOKABLE QUrl openSaveFileDilaog();
    Q_INVOKABLE int checkForUpdate(bool showNoUpdate = true);
    Q_INVOKABLE void emitError(QVariantMap error);

signals:
    void callsChanged();
    void clipboardTextChanged();
    void savePathChanged();
    void updateResultChanged();
    void holdFramesChanged();
    void pendingFramesChanged();
    void holdImagesChanged();
    void heldImagesChanged();
    void holdSizesChanged();
    void heldSizesChanged();
    void openedUrlsChanged();
    void urlHandlerMissingChanged();
    // Emitted after every recorded call.
    void called(const QString &name, const QVariantList &args);

public slots:
    // The handler of every URL scheme QML may open; records the URL.
    void openUrl(const QUrl &url);
    // Qt.quit() in a test engine: recorded as a call "quit" (the test run
    // goes on).
    void engineQuit();

private:
    void record(const QString &name, const QVariantList &args);

    QVariantList m_calls;
    QString m_clipboardText;
    QString m_savePath;
    int m_updateResult = 0;
    bool m_holdFrames = false;
    bool m_holdImages = false;
    QStringList m_heldImages;
    int m_heldTicket = 0;
    bool m_holdSizes = false;
    // The held runs of preloadFrameSizes: ticket and id, in order.
    QList<QPair<int, QString>> m_heldSizes;
    int m_sizeTicket = 0;
    std::vector<std::unique_ptr<QFutureInterface<QVariantList>>> m_pending;
    QVariantList m_openedUrls;
    bool m_urlHandlerMissing = false;
};
