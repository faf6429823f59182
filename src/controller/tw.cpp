/*
 * Implements the controller behind the user interface. Frame import is forwarded to a
 * FrameImporter that the controller owns, and two FramePreloaders feed the same frameImageLoaded
 * signal. Settings are read and written by property name on a QML settings object through
 * QQmlProperty. Save dialogs are built first, then run through a replaceable runner that stores
 * the chosen folder. Error records pass through ErrorCapture before they are logged and emitted. A
 * sink plugged in at static initialisation routes every reported record to the singleton.
 */
#include "controller/tw.h"

#include "common/errorcapture.h"
#include "common/keyconstants.h"
#include "controller/frameimporter.h"
#include "controller/framepreloader.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QStandardPaths>

#include <random>

namespace Tilewright {
namespace V1 {

// The importer gets the controller itself, so it can reach its signals. The frame sizer runs in
// Queue mode: its runs wait for each other instead of ending the one before.
TW::TW(QObject *parent)
    : QObject(parent)
    , m_frameImporter(std::make_unique<FrameImporter>(*this))
    , m_framePreloader(new FramePreloader(this))
    , m_frameSizer(new FramePreloader(this, FramePreloader::Runs::Queue))
{
    // Both preloaders report through the one signal; receivers tell their runs apart only by the
    // ticket that each preload call returned.
    connect(m_framePreloader, &FramePreloader::loaded, this, &TW::frameImageLoaded);
    connect(m_frameSizer, &FramePreloader::loaded, this, &TW::frameImageLoaded);
}

// The frame import stops its ffmpeg as it goes.
TW::~TW() = default;

QFuture<QList<QVariant>> TW::getFramesOfAnimations(QList<QUrl> animationsUrls)
{
    return m_frameImporter->getFramesOfAnimations(animationsUrls);
}

void TW::updateImportProgress()
{
    m_frameImporter->updateImportProgress();
}

void TW::cancelImport()
{
    m_frameImporter->cancelImport();
}

bool TW::isTempDirectory(QUrl path)
{
    return FrameImporter::isTempDirectory(path);
}

void TW::replaceWithMainTempDirectory(QList<QVariant> &listofUrls)
{
    m_frameImporter->replaceWithMainTempDirectory(listofUrls);
}

QVariantList TW::replaceWithMainTempDirectory(const QVariantList &listofUrls)
{
    return m_frameImporter->replaceWithMainTempDirectory(listofUrls);
}

QString TW::getMainTempDirectory()
{
    return FrameImporter::getMainTempDirectory();
}

TW *TW::getInstance()
{
    // The first call may come from a pool thread (an error record of a tile
    // load): the controller and its frame import then belong to the
    // application's thread all the same, or the import timer never fires.
    static TW *const instance = [] {
        // Has no parent and lives until static destruction at program exit.
        static TW object;
        QCoreApplication *application = QCoreApplication::instance();
        // Without an application object the controller stays on the thread that made the first
        // call.
        if (application && object.thread() != application->thread())
            object.moveToThread(application->thread());
        return &object;
    }();
    return instance;
}

void TW::setSettings(QObject *settings)
{
    m_settings = settings;
}

// Shuffles the 62-character alphabet and returns its first max characters, so a result never
// repeats a character. For example, max 16 gives 16 distinct characters, and any max above 62
// gives all 62.
QString TW::randomString(int max)
{
    QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (max <= 0)
        return QString();

    std::random_device device("/dev/urandom");
    std::mt19937 generator(static_cast<std::mt19937::result_type>(device()));
    const int length = alphabet.size();
    // A Fisher–Yates pass: step i picks an offset j from 0 to 61-i and swaps position i with i+j,
    // where j 0 leaves it in place. The last step, i 60, chooses between positions 60 and 61.
    for (int i = 0; i < length - 1; ++i) {
        std::uniform_int_distribution<int> pick(0, length - 1 - i);
        const int j = pick(generator);
        if (j != 0) {
            const QChar held = alphabet.at(i);
            alphabet[i] = alphabet.at(i + j);
            alphabet[i + j] = held;
        }
    }
    return alphabet.left(max);
}

bool TW::canWriteToFolder(QUrl folderPath)
{
    // Only an absolute local folder is probed: an empty or relative path
    // would otherwise probe the root or the working directory.
    if (folderPath.isEmpty() || !folderPath.isLocalFile())
        return false;
    const QString folder = folderPath.toLocalFile();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;

    // The probe name is 16 random characters plus ".temp".
    const QString probePath = QDir::toNativeSeparators(folder) + QStringLiteral("/")
        + randomString(16) + QStringLiteral(".temp");
    QFile probe(probePath);
    // NewOnly: never truncate a file that happens to exist under that name.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const qint64 written = probe.write("test", 4);
    probe.close();
    // Removal is tried even after a short write, so the probe is not left behind; both the 4-byte
    // write and the removal must succeed.
    const bool removed = probe.remove();
    return written == 4 && removed;
}

QString TW::getBinaryPath()
{
    return QCoreApplication::applicationDirPath();
}

bool TW::folderExists(QString path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString TW::shortcutText(QVariant sequence)
{
    QKeySequence keys;
    // A number is taken as a StandardKey. A string variant is kept out of the second branch and
    // parsed as portable text instead, so "Ctrl+S" takes the last branch.
    if (sequence.type() == QVariant::Int)
        keys = QKeySequence(static_cast<QKeySequence::StandardKey>(sequence.toInt()));
    else if (sequence.canConvert<QKeySequence>() && sequence.type() != QVariant::String)
        keys = sequence.value<QKeySequence>();
    else
        keys = QKeySequence::fromString(sequence.toString());
    return keys.toString(QKeySequence::NativeText);
}

QString TW::getUserHomePath()
{
    return QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0);
}

QString TW::getResourcesPath()
{
    // Not normalised: for a binary folder /a/bin this yields "/a/bin/../Resources".
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
}

QUrl TW::getResourcesUrl(QString suffix)
{
    // The suffix is appended to the URL text, not joined as a path, so it needs its own leading
    // "/". TolerantMode repairs characters that are invalid in a URL.
    return QUrl(QUrl::fromLocalFile(getResourcesPath()).toString() + suffix, QUrl::TolerantMode);
}

void TW::emitError(QVariantMap error)
{
    // Work on a pool thread hands its records to the thread that reports them.
    if (ErrorCapture::capture(error))
        return;
    // Called from pool threads too: log and emit, nothing else.
    qWarning() << "Error Emited" << error;
    emit postError(QVariant(error));
}

void TW::emitLogInfo(QVariantMap info)
{
    emit logInfo(QVariant(info));
}

static QClipboard *applicationClipboard()
{
    // QGuiApplication::clipboard() must not be reached under a plain
    // QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

void TW::setClipboardText(QString text)
{
    if (QClipboard *clipboard = applicationClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString TW::getClipboardText()
{
    if (QClipboard *clipboard = applicationClipboard())
        return clipboard->text(QClipboard::Clipboard);
    return QString();
}

QUrl TW::nativePathToUrl(QString path)
{
    return QUrl::fromLocalFile(path);
}

QString TW::urlToNativePath(QUrl path)
{
    return path.toLocalFile();
}

QVariant TW::getSetting(QString key)
{
    // The QPointer turns null once the settings object is destroyed, so reads then give an invalid
    // QVariant.
    if (!m_settings)
        return QVariant();
    return QQmlProperty::read(m_settings.data(), key);
}

// A stored folder, or the first documents location when none is stored.
static QString folderOrDocuments(const QString &folder)
{
    return folder.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0)
                            : folder;
}

QString TW::getLastSavePath()
{
    return folderOrDocuments(getSetting(lastFilePathKey).toString());
}

void TW::setLastSavePath(QString path)
{
    // An empty path, or a folder we cannot write to, is ignored silently.
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isWritable())
        saveSetting(lastFilePathKey, info.absoluteFilePath());
}

QString TW::getLastImportPath()
{
    return folderOrDocuments(getSetting(lastImportFilePathKey).toString());
}

void TW::setLastImportPath(QString path)
{
    const QFileInfo info(path);
    // Only a readable path is stored, made absolute; other paths are ignored silently.
    if (!path.isEmpty() && info.isReadable())
        saveSetting(lastImportFilePathKey, info.absoluteFilePath());
}

void TW::saveSetting(QString key, const QVariant &value)
{
    bool saved = false;
    if (m_settings) {
        QQmlProperty property(m_settings.data(), key);
        if (property.isValid() && property.isWritable()) {
            // Success is judged by reading the value back. No settings object, an unknown or
            // read-only property, or a value that does not read back equal all end in an error
            // record. Key "lastFilePath" with value "/home/u" gives the description
            // "lastFilePath:/home/u".
            property.write(value);
            saved = property.read() == value;
        }
    }
    if (saved)
        return;

    QVariantMap error;
    error.insert(QStringLiteral("title"), QObject::tr("Could not save settings"));
    error.insert(QStringLiteral("description"), key + QStringLiteral(":") + value.toString());
    emitError(error);
}

void TW::emitImageImported(QVariant id)
{
    emit imageImported(id);
}

bool TW::getCanUpdate() const
{
    return m_canUpdate;
}

void TW::setCanUpdate(bool canUpdate)
{
    m_canUpdate = canUpdate;
    // Emits even when the value is unchanged.
    emit canUpdateChanged(m_canUpdate);
}

void TW::setUpdateFunction(std::function<int(bool)> updateFunction)
{
    m_updateFunction = std::move(updateFunction);
    // Installing a function always turns updating on and notifies, whatever the earlier value was.
    m_canUpdate = true;
    emit canUpdateChanged(true);
}

int TW::checkForUpdate(bool showNoUpdate)
{
    // Without an update function nothing is checked and 0 is returned.
    if (!m_updateFunction)
        return 0;
    return m_updateFunction(showNoUpdate);
}

bool TW::hasDarkMode(QString style)
{
    // Compares the whole lowercased name, so "Material Dark" does not match here.
    return m_darkModeStyles.contains(style.toLower());
}

bool TW::isDarkMode(QString style)
{
    // Only the first space-separated word counts: "Material Dark" gives "material", which is a
    // dark-mode style.
    const QStringList parts = style.split(QLatin1Char(' '));
    return m_darkModeStyles.contains(parts.value(0).toLower());
}

QString TW::defaultSuffixOfFilter(const QString &filter)
{
    // Captures what follows "*." up to whitespace, ";", a parenthesis, "*", "?" or a bracket.
    // "Images (*.png *.jpg)" gives "png", "*.tar.gz" gives "tar.gz", and "All (*)" gives "".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;()*?\\[\\]]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

static std::unique_ptr<QFileDialog> makeSaveDialog(const QString &caption, const QString &path,
                                                   const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(nullptr, caption, path, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters = dialog->nameFilters();
    // The default suffix starts from the first filter and follows each filter the user selects.
    // The lambda's context is the dialog, so the connection ends with it.
    dialog->setDefaultSuffix(TW::defaultSuffixOfFilter(filters.value(0)));
    QFileDialog *raw = dialog.get();
    QObject::connect(raw, &QFileDialog::filterSelected, raw, [raw](const QString &selected) {
        raw->setDefaultSuffix(TW::defaultSuffixOfFilter(selected));
    });
    return dialog;
}

std::unique_ptr<QFileDialog> TW::createSaveFileDialog(std::optional<QString> filter,
                                                      QString defaultName)
{
    const QString path = getLastSavePath() + QDir::separator() + defaultName;
    return makeSaveDialog(tr("Save File"), path, filter.value_or(QString()));
}

std::unique_ptr<QFileDialog> TW::createMovieFileDialog()
{
    // QFileDialog takes several filters as one string separated by ";;".
    const QString filter = getSaveMovieFileNamesFilters(-1)
                               .value(saveFileDialogFormats)
                               .toStringList()
                               .join(QStringLiteral(";;"));
    const QString path = getLastSavePath() + QDir::separator() + tr("/UntitledMovie");
    return makeSaveDialog(tr("Save File"), path, filter);
}

void TW::setSaveDialogRunner(DialogRunner runner)
{
    m_saveDialogRunner = std::move(runner);
}

QString TW::execSaveFileDialog(QFileDialog &dialog)
{
    QString chosen;
    // Only an accepted dialog yields a path, the first selected file. The folder then goes through
    // setLastSavePath, which ignores folders that cannot be written.
    const int result = m_saveDialogRunner ? m_saveDialogRunner(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty())
        setLastSavePath(QFileInfo(chosen).path());
    return chosen;
}

QString TW::getSaveFileNameFromDialog(std::optional<QString> filter, QString defaultName)
{
    auto dialog = createSaveFileDialog(std::move(filter), defaultName);
    return execSaveFileDialog(*dialog);
}

QString TW::getSaveFileNameFromDialog(const QString &filter, const QString &defaultName)
{
    // An empty QML filter reaches the dialog as an empty string, just as a missing optional does
    // through value_or.
    return getSaveFileNameFromDialog(std::optional<QString>(filter), defaultName);
}

QString TW::getMovieFileName()
{
    auto dialog = createMovieFileDialog();
    return execSaveFileDialog(*dialog);
}

QUrl TW::openSaveFileDilaog()
{
    return QUrl::fromLocalFile(getMovieFileName());
}

void TW::setFolderOpener(UrlOpener opener)
{
    m_folderOpener = std::move(opener);
}

bool TW::openFrameFolder(const QUrl &frameUrl)
{
    if (!frameUrl.isLocalFile())
        return false;
    const QString file = frameUrl.toLocalFile();
    if (file.isEmpty())
        return false;
    // Absolute, so a relative local path resolves against the working directory before the
    // existence check.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return false;
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    // A replaced opener gets the URL instead of the desktop services.
    return m_folderOpener ? m_folderOpener(folderUrl) : QDesktopServices::openUrl(folderUrl);
}

} // namespace V1

V1::TW *getTW()
{
    return V1::TW::getInstance();
}

namespace {

// Going through getTW() means a record reported before the controller exists creates it.
void emitThroughController(const QVariantMap &record)
{
    getTW()->emitError(record);
}

// The controller takes every reported record. Plugged in before main runs,
// so a record raised before the controller exists makes it, as on the
// first getTW().
[[maybe_unused]] const bool s_errorSinkPlugged = (setErrorSink(&emitThroughController), true);

} // namespace

} // namespace Tilewright
