#include "controller/frameimporter.h"

#include "controller/ffmpegtool.h"
#include "controller/tw.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace Tilewright {
namespace V1 {

namespace {

// The process-wide folder that delivered frames live in, removed at exit;
// null while no usable one can be made (tried again at the next use).
QTemporaryDir *mainTempDirectory(QString *reason = nullptr)
{
    static TemporaryFolder directory;
    if (!directory || !QFileInfo(directory->path()).isDir())
        directory = FfmpegTool::makeTemporaryFolder(reason);
    return directory.get();
}

// Every call of the finishing step gets a folder of its own in the main
// temporary directory, so two imports never share a file.
int nextImportSerial()
{
    static int serial = 0;
    return ++serial;
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The frame number of "<source>-frame<N>.png"; -1 for other names.
long long frameNumber(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("-frame(\\d+)\\.png$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const long long number = match.captured(1).toLongLong(&ok);
    return ok ? number : -1;
}

// The platform's temporary locations, cleaned.
QStringList tempLocations()
{
    QStringList locations = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    for (QString &location : locations)
        location = QDir::cleanPath(location);
    return locations;
}

// Whether a cleaned path is one of the cleaned locations or lies inside one.
bool isInTempLocation(const QString &file, const QStringList &locations)
{
    return std::any_of(locations.cbegin(), locations.cend(),
                       [&file](const QString &location) { return isInside(file, location); });
}

QVariantMap importError(const QString &folder, const QString &detail)
{
    QVariantMap error;
    error.insert(QStringLiteral("title"), TW::tr("Import Movie Error"));
    error.insert(QStringLiteral("description"), TW::tr("Could not import ") + folder + QLatin1Char('\n') + detail);
    return error;
}

QVariantMap notRegularFileError(bool animation, const QString &path)
{
    QVariantMap error;
    error.insert(QStringLiteral("title"), animation ? TW::tr("Import Movie Error") : TW::tr("Import Error"));
    error.insert(QStringLiteral("description"),
                 TW::tr("Could not import ") + path + QLatin1Char('\n') + TW::tr("It is not a regular file."));
    return error;
}

} // namespace

FrameImporter::FrameImporter(TW &controller)
    : QObject(&controller)
    , m_controller(controller)
{
}

FrameImporter::~FrameImporter()
{
    stopImportProcess();
}

QFuture<QList<QVariant>> FrameImporter::getFramesOfAnimations(QList<QUrl> animationsUrls)
{
    if (m_importFuture && !m_importFuture->isFinished() && !m_importFuture->isCanceled()) {
        QFutureInterface<QVariantList> refused;
        refused.reportStarted();
        refused.reportCanceled();
        refused.reportFinished();
        return refused.future();
    }

    connect(&m_importTimer, &QTimer::timeout, this, &FrameImporter::updateImportProgress,
            Qt::UniqueConnection);
    m_importTimer.setInterval(1);
    if (!m_importQuitHooked && QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { abortImportOnQuit(); });
        m_importQuitHooked = true;
    }

    m_importFuture = std::make_unique<QFutureInterface<QVariantList>>();
    m_pendingUrls = animationsUrls;
    m_importResults.clear();
    m_importResultSources.clear();
    m_importSourceIndex = 0;
    m_importProgressCounter = 0;
    m_processLaunched = false;
    m_framesDirectory.clear();

    // Without a usable temporary location (TMPDIR names a missing folder)
    // the frames would land in the root folder: the import fails at once.
    QString reason;
    TemporaryFolder directory = FfmpegTool::makeTemporaryFolder(&reason);
    if (!directory || !mainTempDirectory(&reason)) {
        directory.reset();
        m_pendingUrls.clear();
        m_importFuture->reportStarted();
        m_importFuture->reportResult(QVariantList());
        m_importFuture->reportFinished();
        QFuture<QList<QVariant>> future = m_importFuture->future();
        m_controller.emitError(importError(FfmpegTool::temporaryLocationName(),
                                           TW::tr("No temporary folder could be created there: ") + reason));
        return future;
    }
    m_importDirectories.push_back(std::move(directory));

    m_importTimer.start();
    return m_importFuture->future();
}

void FrameImporter::updateImportProgress()
{
    if (!m_importFuture || m_importFuture->isCanceled() || m_importFuture->isFinished()) {
        m_importTimer.stop();
        return;
    }
    m_importFuture->reportStarted();

    auto forward = [this](const QString &text) {
        if (text.isEmpty())
            return;
        qDebug().noquote() << text;
        m_importFuture->setProgressValueAndText(++m_importProgressCounter, text);
        emit m_controller.progressDetails(text);
    };

    const QProcess::ProcessState state = m_ffmpegProcess.state();
    if (state == QProcess::Starting)
        return;
    if (state == QProcess::Running) {
        const QString text = FfmpegTool::readAvailable(m_ffmpegProcess);
        FfmpegTool::keepTail(m_importOutputTail, text);
        forward(text);
        return;
    }

    if (m_processLaunched) {
        // A handler of the progress signal may cancel or replace the import.
        const QFutureInterface<QVariantList> *current = m_importFuture.get();
        const bool succeeded = FfmpegTool::succeeded(m_ffmpegProcess);
        const QString lastOutput = m_ffmpegProcess.error() == QProcess::FailedToStart
            ? QString() : FfmpegTool::readAvailable(m_ffmpegProcess);
        FfmpegTool::keepTail(m_importOutputTail, lastOutput);
        forward(lastOutput);
        if (m_importFuture.get() != current || current->isCanceled())
            return;

        if (!succeeded) {
            // A failed start, a crash or a non-zero exit: that file cannot be
            // split. Its partial frames go; the other files go on.
            QString reason = FfmpegTool::lastLine(m_importOutputTail);
            if (reason.isEmpty())
                reason = m_ffmpegProcess.errorString();
            m_processLaunched = false;
            QDir(m_framesDirectory).removeRecursively();
            m_controller.emitError(importError(m_importSourcePath, reason));
            if (m_importFuture.get() != current || current->isCanceled())
                return;
            if (m_pendingUrls.isEmpty())
                finishImport();
            return;
        }

        // This run's own folder holds only its frames; frame 1000 follows 999.
        // Each name's number is read once, not at every comparison.
        const QStringList names = QDir(m_framesDirectory).entryList(QDir::Files, QDir::NoSort);
        std::vector<std::pair<long long, QString>> frames;
        frames.reserve(static_cast<size_t>(names.size()));
        for (const QString &name : names)
            frames.emplace_back(frameNumber(name), name);
        std::sort(frames.begin(), frames.end());
        const int source = m_importSourceIndex - 1;
        const QString folder = QFileInfo(m_framesDirectory).absoluteFilePath() + QLatin1Char('/');
        for (const auto &frame : frames) {
            m_importResults.append(QUrl::fromLocalFile(folder + frame.second).toString());
            m_importResultSources.append(source);
        }
        m_processLaunched = false;
        if (frames.empty()) {
            // ffmpeg ends with 0 on a damaged GIF of which it read nothing:
            // that file is an error, the other files go on.
            QString detail = TW::tr("No frame could be read from it.");
            if (!lastOutput.isEmpty())
                detail += QLatin1Char('\n') + lastOutput;
            m_controller.emitError(importError(m_importSourcePath, detail));
            if (m_importFuture.get() != current || current->isCanceled())
                return;
        }
        if (m_pendingUrls.isEmpty())
            finishImport();
        return;
    }

    if (m_pendingUrls.isEmpty()) {
        finishImport();
        return;
    }

    const QUrl url = m_pendingUrls.takeFirst();
    const int source = m_importSourceIndex++;
    const bool animation = m_controller.isAnimationFileType(url);
    const QFileInfo sourceFile(url.toLocalFile());
    if (url.isLocalFile() && sourceFile.exists() && !sourceFile.isFile()) {
        // A folder, a named pipe or a device: ffmpeg would wait for ever on
        // a pipe, and so would the image loader. That file is refused, the
        // other files go on.
        m_controller.emitError(notRegularFileError(animation, sourceFile.filePath()));
        return;
    }
    if (!animation) {
        const QString text = url.toString();
        m_importResults.append(text);
        m_importResultSources.append(source);
        forward(text);
        return;
    }

    m_framesDirectory = m_importDirectories.back()->path() + QLatin1Char('/') + QString::number(source);
    if (!QDir().mkpath(m_framesDirectory)) {
        failImport(importError(m_framesDirectory, TW::tr("The folder for the frames could not be created.")));
        return;
    }
    m_importSourcePath = sourceFile.absoluteFilePath();
    m_importOutputTail.clear();
    const QStringList arguments = FfmpegTool::importArguments(
        sourceFile.absoluteFilePath(), FfmpegTool::importPattern(m_framesDirectory, sourceFile.fileName()));
    FfmpegTool::configure(m_ffmpegProcess, arguments);
    qDebug() << "ffmpeg" << m_ffmpegProcess.program() << "in" << m_ffmpegProcess.workingDirectory()
             << arguments;
    m_ffmpegProcess.start();
    m_processLaunched = true;
}

void FrameImporter::finishImport()
{
    m_importTimer.stop();
    replaceWithMainTempDirectory(m_importResults, m_importResultSources);
    m_importFuture->reportResult(m_importResults);
    m_importFuture->reportFinished();
}

void FrameImporter::failImport(const QVariantMap &error)
{
    m_importTimer.stop();
    stopImportProcess();
    m_pendingUrls.clear();
    m_importResults.clear();
    m_importResultSources.clear();
    m_processLaunched = false;
    // The child has ended: its partial frames and those of earlier runs go.
    removeNewestImportDirectory();
    m_importFuture->reportResult(QVariantList());
    m_importFuture->reportFinished();
    m_controller.emitError(error);
}

void FrameImporter::stopImportProcess()
{
    if (m_ffmpegProcess.state() != QProcess::NotRunning) {
        m_ffmpegProcess.kill();
        m_ffmpegProcess.waitForFinished(1000);
    }
}

void FrameImporter::removeNewestImportDirectory()
{
    if (!m_importDirectories.empty())
        m_importDirectories.pop_back();
}

void FrameImporter::cancelImport()
{
    stopImportProcess();
    m_importTimer.stop();
    m_pendingUrls.clear();
    m_processLaunched = false;
    // A finished import keeps its result; its frames live in the main
    // temporary directory, which stays.
    if (m_importFuture && !m_importFuture->isFinished())
        m_importFuture->reportCanceled();
    removeNewestImportDirectory();
}

void FrameImporter::abortImportOnQuit()
{
    if (m_importFuture && !m_importFuture->isFinished() && !m_importFuture->isCanceled())
        cancelImport();
    else
        stopImportProcess();
}

bool FrameImporter::isTempDirectory(QUrl path)
{
    if (!path.isLocalFile())
        return false;
    return isInTempLocation(QDir::cleanPath(path.toLocalFile()), tempLocations());
}

void FrameImporter::replaceWithMainTempDirectory(QList<QVariant> &listofUrls)
{
    QList<int> sources;
    sources.reserve(listofUrls.size());
    for (int i = 0; i < listofUrls.size(); ++i)
        sources.append(i);
    replaceWithMainTempDirectory(listofUrls, sources);
}

QVariantList FrameImporter::replaceWithMainTempDirectory(const QVariantList &listofUrls)
{
    QVariantList replaced = listofUrls;
    replaceWithMainTempDirectory(replaced);
    return replaced;
}

void FrameImporter::replaceWithMainTempDirectory(QVariantList &listofUrls, const QList<int> &sources)
{
    QTemporaryDir *main = mainTempDirectory();
    if (!main) {
        qWarning() << "No main temporary directory in" << QDir::tempPath();
        return;
    }
    const QString base = main->path() + QLatin1Char('/') + QString::number(nextImportSerial());

    QStringList ownFolders;
    for (const auto &directory : m_importDirectories)
        ownFolders << QDir::cleanPath(directory->path());
    auto isOwnRunFolder = [&ownFolders](const QString &folder) {
        const QString parent = QFileInfo(folder).path();
        return std::find(ownFolders.cbegin(), ownFolders.cend(), parent) != ownFolders.cend();
    };

    // Our own frames move with their run's folder in one rename, so that
    // finishing stays quick for movies of thousands of frames; the user's
    // files are copied.
    // The locations are looked up once for the whole list.
    const QStringList locations = tempLocations();
    QHash<QString, QString> movedFolders;
    for (int i = 0; i < listofUrls.size(); ++i) {
        const QUrl url(listofUrls.at(i).toString(), QUrl::TolerantMode);
        if (!url.isLocalFile())
            continue;
        const QString file = QDir::cleanPath(url.toLocalFile());
        if (!isInTempLocation(file, locations))
            continue;
        const QFileInfo info(file);
        const QString sourceFolder = info.path();
        const QString folder = base + QLatin1Char('/') + QString::number(sources.value(i, i));

        QString target;
        if (isOwnRunFolder(sourceFolder)) {
            auto moved = movedFolders.constFind(sourceFolder);
            if (moved == movedFolders.cend()) {
                const QString to = QFileInfo::exists(folder) ? QString() : folder;
                const bool renamed = !to.isEmpty() && QDir().mkpath(base) && QDir().rename(sourceFolder, to);
                moved = movedFolders.insert(sourceFolder, renamed ? to : QString());
            }
            if (!moved.value().isEmpty())
                target = moved.value() + QLatin1Char('/') + info.fileName();
        }
        if (target.isEmpty()) {
            // Copying a named pipe would wait for a writer for ever.
            if (!info.isFile()) {
                qWarning() << "Not a regular file, not copied:" << file;
                continue;
            }
            const QString destination = folder + QLatin1Char('/') + info.fileName();
            bool placed = QDir().mkpath(folder) && !QFileInfo::exists(destination);
            if (placed) {
                placed = (std::any_of(ownFolders.cbegin(), ownFolders.cend(),
                                      [&file](const QString &f) { return isInside(file, f); })
                          && QFile::rename(file, destination))
                    || QFile::copy(file, destination);
            }
            if (!placed) {
                qWarning() << "Could not move or copy" << file << "to" << destination;
                continue;
            }
            target = destination;
        }
        listofUrls[i] = QUrl::fromLocalFile(target).toString();
    }
}

QString FrameImporter::getMainTempDirectory()
{
    QTemporaryDir *main = mainTempDirectory();
    return main ? main->path() : QString();
}

} // namespace V1
} // namespace Tilewright
