/*
 * Stands in for the controller in QML tests by overriding its methods so that each call is logged
 * through record(), which appends {"name", "args"} to m_calls and then emits callsChanged and
 * called. Some overrides only record and answer from test-set fields; others record and then
 * forward to TW. Three hold flags divert work into queues that the test drains by hand: frame
 * imports become pending futures ended by finishFrames or cancelImport, and image and size
 * preloads become held ids released by releaseImages and releaseSizes. URL schemes are routed to
 * openUrl so that nothing reaches the desktop, and reset puts every field back and cancels pending
 * futures.
 */
#include "recordingtw.h"

#include <QDesktopServices>
#include <QVariantMap>

namespace {

// The constructor, destructor and setUrlHandlerMissing all loop over this list, so a scheme added
// here is registered, switched and unregistered together.
const char *const openedSchemes[] = {"http", "https", "file", "mailto", "ftp"};

// Turns the URLs into strings so that recorded args compare as plain strings from QML.
QVariantList urlList(const QList<QUrl> &urls)
{
    QVariantList list;
    for (const QUrl &url : urls)
        list.append(url.toString());
    return list;
}

} // namespace

RecordingTW::RecordingTW(QObject *parent)
    : TW(parent)
{
    // QDesktopServices then calls the slot openUrl(QUrl) on this object for these schemes instead
    // of opening anything.
    for (const char *scheme : openedSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

RecordingTW::~RecordingTW()
{
    // Unregistered here so that no scheme keeps this object as its handler after it is destroyed.
    for (const char *scheme : openedSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // A future still pending ends cancelled, so no watcher waits on it.
    for (auto &pending : m_pending) {
        pending->cancel();
        pending->reportFinished();
    }
}

QVariantList RecordingTW::calls() const
{
    return m_calls;
}

QString RecordingTW::clipboardText() const
{
    return m_clipboardText;
}

void RecordingTW::setClipboardTextValue(const QString &text)
{
    // An unchanged value returns early and emits no change signal.
    if (text == m_clipboardText)
        return;
    m_clipboardText = text;
    emit clipboardTextChanged();
}

int RecordingTW::pendingFrames() const
{
    return static_cast<int>(m_pending.size());
}

QVariantList RecordingTW::openedUrls() const
{
    return m_openedUrls;
}

int RecordingTW::callCount(const QString &name) const
{
    int count = 0;
    for (const QVariant &call : m_calls) {
        // For example, calls setClipboardText, getClipboardText, setClipboardText give
        // callCount("setClipboardText") == 2.
        if (call.toMap().value(QStringLiteral("name")).toString() == name)
            ++count;
    }
    return count;
}

QVariant RecordingTW::lastCall(const QString &name) const
{
    // Searches from the newest call backwards, so the latest call of that name is the one
    // returned.
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        const QVariantMap call = it->toMap();
        if (call.value(QStringLiteral("name")).toString() == name)
            return call.value(QStringLiteral("args"));
    }
    return QVariant();
}

void RecordingTW::clearCalls()
{
    // Only the logs are cleared; the clipboard, savePath and hold flags keep their values.
    m_calls.clear();
    m_openedUrls.clear();
    emit callsChanged();
    emit openedUrlsChanged();
}

void RecordingTW::reset()
{
    clearCalls();
    setClipboardTextValue(QString());
    // Each future is cancelled and finished before the vector drops it, so no watcher is left
    // waiting on a future that never ends.
    for (auto &pending : m_pending) {
        pending->cancel();
        pending->reportFinished();
    }
    m_pending.clear();
    emit pendingFramesChanged();
    m_savePath.clear();
    emit savePathChanged();
    m_updateResult = 0;
    emit updateResultChanged();
    m_holdFrames = false;
    emit holdFramesChanged();
    m_holdImages = false;
    emit holdImagesChanged();
    m_heldImages.clear();
    emit heldImagesChanged();
    m_holdSizes = false;
    emit holdSizesChanged();
    m_heldSizes.clear();
    emit heldSizesChanged();
    // Re-registers openUrl only if the handlers were switched away; otherwise the setter returns
    // early.
    setUrlHandlerMissing(false);
}

bool RecordingTW::finishFrames(const QVariantList &result)
{
    if (m_pending.empty())
        return false;
    // First in, first out. The future is taken out before its result is reported, so pendingFrames
    // is already lower when the change is emitted, and the local pointer keeps it alive until
    // return.
    std::unique_ptr<QFutureInterface<QVariantList>> pending = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    pending->reportResult(result);
    pending->reportFinished();
    emit pendingFramesChanged();
    return true;
}

int RecordingTW::preloadFrameImages(const QStringList &ids)
{
    if (!m_holdImages)
        return TW::preloadFrameImages(ids);
    // A new held run replaces the previous run's ids instead of adding to them.
    m_heldImages = ids;
    // Each held run or cancel moves the ticket on by 1000 (0, 1000, 2000), which is what lets
    // releaseImages notice that the run changed.
    m_heldTicket += 1000;
    emit heldImagesChanged();
    return m_heldTicket;
}

void RecordingTW::cancelFrameImages()
{
    TW::cancelFrameImages();
    m_heldImages.clear();
    // Moving the ticket here stops a releaseImages loop that is running when a frameImageLoaded
    // handler cancels.
    m_heldTicket += 1000;
    emit heldImagesChanged();
}

int RecordingTW::heldImages() const
{
    return m_heldImages.size();
}

bool RecordingTW::releaseImages(int count)
{
    // releaseImages(3) with two ids held returns false and releases none; a count of 0 returns
    // true.
    if (count > m_heldImages.size())
        return false;
    const int ticket = m_heldTicket;
    // The loop ends early if a handler of the emitted signal starts a new run or cancels, because
    // either one changes m_heldTicket.
    for (int i = 0; i < count && ticket == m_heldTicket && !m_heldImages.isEmpty(); ++i) {
        const QString id = m_heldImages.takeFirst();
        emit heldImagesChanged();
        // TW::loadFrameImage is called directly, so this load is not recorded as a loadFrameImage
        // call.
        emit frameImageLoaded(ticket, id, TW::loadFrameImage(id));
    }
    return true;
}

int RecordingTW::preloadFrameSizes(const QStringList &ids)
{
    record(QStringLiteral("preloadFrameSizes"), {ids});
    if (!m_holdSizes)
        return TW::preloadFrameSizes(ids);
    // Far from the real preloaders' tickets, which count from 1.
    m_sizeTicket = m_sizeTicket <= 0 ? 1 << 30 : m_sizeTicket + 1;
    // Each id keeps the ticket of its own run, so several runs queue one after another rather than
    // replacing each other.
    for (const QString &id : ids)
        m_heldSizes.append({m_sizeTicket, id});
    emit heldSizesChanged();
    return m_sizeTicket;
}

void RecordingTW::cancelFrameSizes()
{
    record(QStringLiteral("cancelFrameSizes"), {});
    TW::cancelFrameSizes();
    m_heldSizes.clear();
    emit heldSizesChanged();
}

int RecordingTW::heldSizes() const
{
    return m_heldSizes.size();
}

bool RecordingTW::releaseSizes(int count)
{
    if (count > m_heldSizes.size())
        return false;
    // There is no ticket check here; a cancelFrameSizes inside a handler empties the list, and the
    // isEmpty test ends the loop.
    for (int i = 0; i < count && !m_heldSizes.isEmpty(); ++i) {
        const QPair<int, QString> held = m_heldSizes.takeFirst();
        emit heldSizesChanged();
        emit frameImageLoaded(held.first, held.second, TW::loadFrameImage(held.second));
    }
    return true;
}

QSize RecordingTW::loadFrameImage(const QString &id)
{
    record(QStringLiteral("loadFrameImage"), {id});
    return TW::loadFrameImage(id);
}

bool RecordingTW::finishFramesWithoutResult()
{
    if (m_pending.empty())
        return false;
    std::unique_ptr<QFutureInterface<QVariantList>> pending = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    pending->reportFinished();
    emit pendingFramesChanged();
    return true;
}

void RecordingTW::setClipboardText(QString text)
{
    record(QStringLiteral("setClipboardText"), {text});
    setClipboardTextValue(text);
}

QString RecordingTW::getClipboardText()
{
    record(QStringLiteral("getClipboardText"), {});
    return m_clipboardText;
}

QFuture<QList<QVariant>> RecordingTW::getFramesOfAnimations(QList<QUrl> animationsUrls)
{
    // The call is recorded whether or not the frames are held.
    record(QStringLiteral("getFramesOfAnimations"), {QVariant(urlList(animationsUrls))});
    if (!m_holdFrames)
        return TW::getFramesOfAnimations(animationsUrls);
    m_pending.push_back(std::make_unique<QFutureInterface<QVariantList>>());
    // The future is started but not finished; it stays pending until finishFrames,
    // finishFramesWithoutResult, cancelImport, reset or destruction ends it.
    m_pending.back()->reportStarted();
    emit pendingFramesChanged();
    return m_pending.back()->future();
}

void RecordingTW::cancelImport()
{
    record(QStringLiteral("cancelImport"), {});
    if (!m_holdFrames) {
        TW::cancelImport();
        return;
    }
    // Like the real import: the running future is cancelled and never
    // finishes with a result.
    for (auto &pending : m_pending) {
        pending->cancel();
        pending->reportFinished();
    }
    m_pending.clear();
    emit pendingFramesChanged();
}

QString RecordingTW::getSaveFileNameFromDialog(std::optional<QString> filter, QString defaultName)
{
    // A filter that is absent is recorded as an invalid QVariant, which QML sees as undefined.
    record(QStringLiteral("getSaveFileNameFromDialog"),
           {filter ? QVariant(*filter) : QVariant(), defaultName});
    return m_savePath;
}

QString RecordingTW::getMovieFileName()
{
    record(QStringLiteral("getMovieFileName"), {});
    return m_savePath;
}

QUrl RecordingTW::openSaveFileDilaog()
{
    record(QStringLiteral("openSaveFileDilaog"), {});
    // An empty savePath gives an empty QUrl, which callers treat as a cancelled dialog.
    return m_savePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_savePath);
}

int RecordingTW::checkForUpdate(bool showNoUpdate)
{
    record(QStringLiteral("checkForUpdate"), {showNoUpdate});
    return m_updateResult;
}

void RecordingTW::emitError(QVariantMap error)
{
    record(QStringLiteral("emitError"), {error});
    TW::emitError(error);
}

bool RecordingTW::urlHandlerMissing() const
{
    return m_urlHandlerMissing;
}

void RecordingTW::setUrlHandlerMissing(bool missing)
{
    if (missing == m_urlHandlerMissing)
        return;
    m_urlHandlerMissing = missing;
    // A handler method that does not exist makes QDesktopServices::openUrl
    // answer false without reaching the desktop.
    for (const char *scheme : openedSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this,
                                        missing ? "noHandlerOnThisDesktop" : "openUrl");
    emit urlHandlerMissingChanged();
}

void RecordingTW::openUrl(const QUrl &url)
{
    // The URL goes into openedUrls before it is recorded, so a handler of called already sees it
    // there. It is logged under the name "openUrlExternally".
    m_openedUrls.append(url.toString());
    emit openedUrlsChanged();
    record(QStringLiteral("openUrlExternally"), {url.toString()});
}

void RecordingTW::engineQuit()
{
    // The call is only recorded; the application keeps running.
    record(QStringLiteral("quit"), {});
}

void RecordingTW::record(const QString &name, const QVariantList &args)
{
    QVariantMap call;
    call.insert(QStringLiteral("name"), name);
    call.insert(QStringLiteral("args"), args);
    // The call is appended before both signals fire, so their handlers already find it in calls.
    m_calls.append(call);
    emit callsChanged();
    emit called(name, args);
}
