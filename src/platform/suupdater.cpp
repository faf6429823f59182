/*
 * Fetches an update feed and reports the outcome through a log line, the checkFinished signal and,
 * for checks the user asked for, a non-modal message box. startCheck validates the feed address,
 * then fetches it with a size cap and a transfer timeout. onReplyFinished parses the reply with
 * readFeed and compares the newest version found with the application's own. Every path ends in
 * finishCheck, which decrements the running count that startCheck incremented. A check cut off
 * when the application ends is subtracted through the manager's destroyed signal instead. checks,
 * feedSetCount and the retain count only record calls.
 */
#include "platform/suupdater.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>
#include <QtDebug>

#include <memory>

namespace {

QString localName(const QStringRef &qualifiedName)
{
    // lastIndexOf returns -1 when there is no colon, so "dc:version" gives "version" and "item"
    // stays "item".
    const int colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    return (colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1)).toString();
}

bool isNamespaced(const QStringRef &qualifiedName)
{
    return qualifiedName.contains(QLatin1Char(':'));
}

struct Item
{
    QString versionText;
    QUrl link;
    QUrl enclosure;
};

void showMessage(const QString &text)
{
    // Message boxes need a widget application; under a plain core application, or with no
    // application at all, the message is skipped.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *box = new QMessageBox(QMessageBox::Information, QObject::tr("Check For Updates"), text,
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("updateCheckMessage"));
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The box is shown without blocking and frees itself when closed, so the caller returns at
    // once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

SUUpdater *SUUpdater::sharedUpdater()
{
    static SUUpdater *shared = new SUUpdater; // alive until exit, like the real one
    return shared;
}

SUUpdater *SUUpdater::retain()
{
    ++m_retainCount;
    return this;
}

void SUUpdater::release()
{
    Q_ASSERT(m_retainCount > 0);
    --m_retainCount;
}

int SUUpdater::retainCount() const
{
    return m_retainCount;
}

void SUUpdater::setFeedURL(const QUrl &url)
{
    m_feedUrl = url;
    ++m_feedSetCount;
}

QUrl SUUpdater::feedURL() const
{
    return m_feedUrl;
}

void SUUpdater::checkForUpdates(QObject *sender)
{
    Q_UNUSED(sender)
    startCheck(CheckKind::Interactive);
}

void SUUpdater::checkForUpdatesInBackground()
{
    startCheck(CheckKind::Background);
}

bool SUUpdater::isAcceptedFeed(const QUrl &url)
{
    // Only https with a non-empty host, or a local file URL, is accepted; http, ftp, or https
    // without a host return false.
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("file") && url.isLocalFile();
}

SUUpdater::FeedInfo SUUpdater::readFeed(const QByteArray &xml)
{
    FeedInfo info;
    QList<Item> items;
    QXmlStreamReader reader(xml);
    // Items are tracked by a flag rather than by depth. An enclosure, link or version outside any
    // item is ignored, and a nested item element restarts the current one.
    bool inItem = false;
    Item current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = localName(reader.qualifiedName());
            if (name == QLatin1String("item")) {
                inItem = true;
                current = Item();
            } else if (inItem && name == QLatin1String("enclosure")) {
                // The url attribute sets the enclosure. A namespaced version attribute only fills
                // an empty versionText, while a non-empty namespaced version element always
                // replaces it, so the element wins whichever comes first.
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    const QString attributeName = localName(attribute.qualifiedName());
                    if (attributeName == QLatin1String("url"))
                        current.enclosure = QUrl(attribute.value().toString().trimmed());
                    else if (attributeName == QLatin1String("version")
                             && isNamespaced(attribute.qualifiedName())
                             && current.versionText.isEmpty())
                        current.versionText = attribute.value().toString().trimmed();
                }
            } else if (inItem && name == QLatin1String("link")) {
                current.link = QUrl(reader.readElementText().trimmed());
            } else if (inItem && name == QLatin1String("version")
                       && isNamespaced(reader.qualifiedName())) {
                const QString text = reader.readElementText().trimmed();
                if (!text.isEmpty())
                    current.versionText = text;
            }
        } else if (reader.isEndElement()
                   && localName(reader.qualifiedName()) == QLatin1String("item")) {
            inItem = false;
            items.append(current);
        }
    }
    // A parse error discards all items, even those read before the error, and info stays invalid.
    if (reader.hasError()) {
        info.error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return info;
    }
    for (const Item &item : qAsConst(items)) {
        // An item whose version text is empty or does not parse yields a null version and is
        // skipped.
        const QVersionNumber version = QVersionNumber::fromString(item.versionText);
        if (version.isNull())
            continue;
        // Only a strictly greater version replaces the current pick. For example, items 1.4, 2.0,
        // 1.9 give 2.0, and a second 2.0 after it would not replace the first.
        if (!info.valid || QVersionNumber::compare(version, info.version) > 0) {
            info.valid = true;
            info.version = version;
            info.versionText = item.versionText;
            // The item's link is preferred; the enclosure URL is the fallback when the link is
            // empty.
            info.link = item.link.isEmpty() ? item.enclosure : item.link;
        }
    }
    if (!info.valid)
        info.error = QStringLiteral("no item with a version");
    return info;
}

QList<SUUpdater::CheckKind> SUUpdater::checks() const
{
    return m_checks;
}

int SUUpdater::feedSetCount() const
{
    return m_feedSetCount;
}

void SUUpdater::clearRecord()
{
    m_checks.clear();
    m_feedSetCount = 0;
}

int SUUpdater::runningChecks() const
{
    return m_running;
}

void SUUpdater::startCheck(CheckKind kind)
{
    m_checks.append(kind);
    ++m_running;
    const QUrl feed = m_feedUrl;
    // Each early failure still goes through finishCheck, which balances the increment above and
    // answers an interactive check.
    if (feed.isEmpty()) {
        finishCheck(kind, Outcome::NoFeed, QStringLiteral("no update feed is configured"), FeedInfo());
        return;
    }
    if (!isAcceptedFeed(feed)) {
        finishCheck(kind, Outcome::RefusedFeed,
                    QStringLiteral("refused update feed %1 (https: or file: only)")
                        .arg(feed.toDisplayString()),
                    FeedInfo());
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        finishCheck(kind, Outcome::NoApplication, QStringLiteral("no application object"), FeedInfo());
        return;
    }

    // The manager belongs to the application: an unfinished check ends with it.
    auto *manager = new QNetworkAccessManager(app);
    QNetworkRequest request(feed);
    // A stalled transfer is aborted after transferTimeoutMs. Redirects are followed at most five
    // times and never from https to http.
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = manager->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The download is aborted as soon as the bytes received or the reported total exceed
        // feedSizeLimit; a total of -1, meaning unknown, never trips it. The property tells
        // onReplyFinished that the resulting error is due to size, not the network.
        if (received > feedSizeLimit || total > feedSizeLimit) {
            reply->setProperty("twTooLarge", true);
            reply->abort();
        }
    });
    // Shared by both connections: it marks that finished ran, so the destroyed handler does not
    // decrement m_running a second time.
    auto done = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind, done]() {
        *done = true;
        onReplyFinished(reply, kind);
    });
    // If the application ends first, the check is over without an outcome.
    connect(manager, &QObject::destroyed, this, [this, done]() {
        if (!*done)
            --m_running;
    });
}

void SUUpdater::onReplyFinished(QNetworkReply *reply, CheckKind kind)
{
    QNetworkAccessManager *manager = reply->manager();
    reply->deleteLater();
    // deleteLater keeps the reply usable for the rest of this handler. When the manager is later
    // deleted, destroyed fires, sees done set, and leaves m_running alone.
    manager->deleteLater();

    // Checked before error(), because abort() sets an operation-cancelled error that would
    // otherwise be reported as a generic fetch failure.
    if (reply->property("twTooLarge").toBool()) {
        finishCheck(kind, Outcome::FetchFailed,
                    QStringLiteral("update feed larger than %1 bytes").arg(feedSizeLimit),
                    FeedInfo());
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finishCheck(kind, Outcome::FetchFailed,
                    QStringLiteral("could not fetch the update feed: %1").arg(reply->errorString()),
                    FeedInfo());
        return;
    }
    // Reading one byte past the limit distinguishes an oversized body from one exactly at the
    // limit. With a limit of 100, for example, reading 101 bytes means the feed is too large.
    const QByteArray body = reply->read(feedSizeLimit + 1);
    if (body.size() > feedSizeLimit) {
        finishCheck(kind, Outcome::FetchFailed,
                    QStringLiteral("update feed larger than %1 bytes").arg(feedSizeLimit),
                    FeedInfo());
        return;
    }
    const FeedInfo info = readFeed(body);
    if (!info.valid) {
        finishCheck(kind, Outcome::Malformed,
                    QStringLiteral("malformed update feed: %1").arg(info.error), info);
        return;
    }
    const QString ownText = QCoreApplication::applicationVersion();
    const QVersionNumber own = QVersionNumber::fromString(ownText);
    // Only a strictly newer feed version counts as an update; an equal version reports up to date.
    if (QVersionNumber::compare(info.version, own) > 0) {
        finishCheck(kind, Outcome::UpdateAvailable,
                    QStringLiteral("version %1 is available: %2")
                        .arg(info.versionText, info.link.toDisplayString()),
                    info);
    } else {
        finishCheck(kind, Outcome::UpToDate,
                    QStringLiteral("version %1 is up to date").arg(ownText), info);
    }
}

void SUUpdater::finishCheck(CheckKind kind, Outcome outcome, const QString &logText,
                            const FeedInfo &info)
{
    // Reached once on every path a started check takes, so runningChecks returns to zero when all
    // checks are done.
    --m_running;
    qInfo().noquote() << "Update check:" << logText;
    // The user asked: every outcome gets an answer, a failure too.
    if (kind == CheckKind::Interactive) {
        switch (outcome) {
        case Outcome::UpToDate:
            showMessage(QObject::tr("Tilewright %1 is up to date.")
                            .arg(QCoreApplication::applicationVersion()));
            break;
        case Outcome::UpdateAvailable:
            showMessage(QObject::tr("Version %1 is available (you have %2).\n%3")
                            .arg(info.versionText, QCoreApplication::applicationVersion(),
                                 info.link.toDisplayString()));
            break;
        case Outcome::NoFeed:
        case Outcome::RefusedFeed:
            showMessage(QObject::tr("Could not check for updates: this build has no usable "
                                    "update address."));
            break;
        case Outcome::FetchFailed:
            showMessage(QObject::tr("Could not check for updates: the update information "
                                    "could not be fetched.\n%1").arg(logText));
            break;
        case Outcome::Malformed:
            showMessage(QObject::tr("Could not check for updates: the update information "
                                    "could not be read.\n%1").arg(logText));
            break;
        case Outcome::NoApplication:
            break;
        }
    }
    // Emitted for every kind and outcome. Failures carry the empty version and URL of a default
    // FeedInfo, and a Malformed result carries what readFeed returned, whose version is also
    // empty.
    emit checkFinished(kind, outcome, info.versionText, info.link);
}
