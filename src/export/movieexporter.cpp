#include "export/movieexporter.h"

#include "controller/ffmpegtool.h"
#include "controller/tempowner.h"
#include "controller/tw.h"
#include "export/exportrequest.h"
#include "export/imageutil.h"
#include "formats/supported.h"
#include "platform/emergencycleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Tilewright {

namespace {

void emitMovieError(const QString &description)
{
    QVariantMap error;
    error.insert(QStringLiteral("title"), ImageUtil::tr("Export Movie"));
    error.insert(QStringLiteral("description"), description);
    getTW()->emitError(error);
}

// The extensions a movie export gives its target, and so its hidden output.
QStringList movieSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList found;
        for (const std::shared_ptr<IFileFormat> &format : Supported::movieFormats(true))
            found << format->getExtension();
        return found;
    }();
    return suffixes;
}

} // namespace

MovieExporter::MovieExporter(FrameWriter writeFrames, QObject *parent)
    : QObject(parent)
    , m_writeFrames(std::move(writeFrames))
{
    connect(&m_timer, &QTimer::timeout, this, &MovieExporter::updateProgress);
    // The end of a run is judged at once rather than at the next poll. Only
    // while the export's timer runs: stop stops it before it
    // kills, and a judged run stops it too.
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this] {
                if (m_timer.isActive() && m_movieStarted)
                    QMetaObject::invokeMethod(this, &MovieExporter::pollMovieNow, Qt::QueuedConnection);
            });
    hookQuit();
}

void MovieExporter::hookQuit()
{
    // The exporter may be made before the application object; then the
    // first movie export connects.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &MovieExporter::stop,
                Qt::UniqueConnection);
}

MovieExporter::~MovieExporter()
{
    stop();
}

void MovieExporter::stop()
{
    m_timer.stop();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_movieStarted = false;
    discardTemporaryOutput();
    m_movieFramesDirectory.reset();
}

void MovieExporter::keepOutput(const QString &text)
{
    // Enough of the end for the write errors, which come last.
    constexpr int kept = 1 << 20;
    m_movieOutput += text;
    if (m_movieOutput.size() > kept)
        m_movieOutput.remove(0, m_movieOutput.size() - kept);
}

void MovieExporter::discardTemporaryOutput()
{
    if (!m_temporaryOutput.isEmpty()) {
        QFile::remove(m_temporaryOutput);
        EmergencyCleanup::removePath(m_temporaryOutput);
    }
    m_temporaryOutput.clear();
}

QString MovieExporter::writeErrorIn(const QString &output)
{
    // What ffmpeg prints when its output could not be written, whatever its
    // exit code.
    static const char *const signs[] = {
        "Error writing trailer", "No space left on device", "Disk quota exceeded",
        "File too large", "Input/output error", "av_interleaved_write_frame()",
        "Error submitting a packet to the muxer", "Error closing file", "Failed to write",
    };
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("[\r\n]")),
                                           Qt::SkipEmptyParts);
    for (const QString &line : lines)
        for (const char *sign : signs)
            if (line.contains(QLatin1String(sign)))
                return line.trimmed();
    return QString();
}

QString MovieExporter::makeTemporaryOutput(const QString &target, QString *reason)
{
    // Beside the target, hidden, and with the target's extension, from which
    // ffmpeg picks the muxer: "clip.mp4" is written as
    // ".clip.tw-<owner>-XXXXXX.mp4". The owner lets a later export into
    // the same folder remove what a killed run left there.
    const QFileInfo info(target);
    TempOwner::sweepOwnedFiles(info.absolutePath(), movieSuffixes());
    const QString suffix = info.suffix();
    QString stem = info.completeBaseName();
    if (stem.isEmpty())
        stem = info.fileName();
    // Room in a 255-byte name for the dot, the marker and the extension.
    const int marking = 16 + TempOwner::token().size() + 1;
    while (!stem.isEmpty()
           && QFile::encodeName(stem).size() + QFile::encodeName(suffix).size() + marking > 255)
        stem.chop(1);
    const QString folder = info.absolutePath();
    const QString characters = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString marker;
        for (int i = 0; i < 6; ++i)
            marker += characters.at(int(QRandomGenerator::global()->bounded(characters.size())));
        const QString name = TempOwner::ownedName(stem, marker, suffix);
        QFile file(folder + QLatin1Char('/') + name);
        // A new file, made with the permissions a new target would get.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            if (info.exists())
                file.setPermissions(QFile::permissions(target));
            return file.fileName();
        }
        if (file.exists())
            continue;
        if (reason)
            *reason = file.errorString();
        return QString();
    }
    if (reason)
        *reason = ImageUtil::tr("No free temporary name beside the target.");
    return QString();
}

bool MovieExporter::replaceTarget(const QString &finished, const QString &target, QString *reason)
{
    // rename(2) replaces the target in one step: the old file stays until
    // the new one is complete.
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool MovieExporter::isMovieExportRunning() const
{
    return m_timer.isActive() || m_process.state() != QProcess::NotRunning;
}

QString MovieExporter::firstMissingFrame(const QString &folder, const QString &frameName, int count)
{
    for (int n = 0; n < count; ++n) {
        const QString frame = folder + QLatin1Char('/') + frameName + QString::number(n) + QStringLiteral(".png");
        if (!QFileInfo::exists(frame))
            return frame;
    }
    return QString();
}

void MovieExporter::setPalettePassTimeout(int milliseconds)
{
    m_palettePassTimeout = milliseconds;
}

void MovieExporter::start(const ExportRequest &request, std::optional<QString> saveFileUrl)
{
    // One export at a time: a new one would delete the frames the running
    // ffmpeg reads.
    if (isMovieExportRunning()) {
        emitMovieError(ImageUtil::tr("A movie export is already running: ") + m_outputPath);
        return;
    }

    hookQuit();
    const QString &extension = request.movieExtension;

    m_movieFramesDirectory.reset();
    QString reason;
    m_movieFramesDirectory = FfmpegTool::makeTemporaryFolder(&reason);
    if (!m_movieFramesDirectory) {
        emitMovieError(ImageUtil::tr("Could not create a temporary folder for the movie frames in ")
                       + FfmpegTool::temporaryLocationName() + QLatin1Char('\n') + reason);
        return;
    }

    QString outputPath;
    if (saveFileUrl) {
        outputPath = *saveFileUrl;
    } else {
        const QString filter = extension.toUpper() + QStringLiteral(" ( *.") + extension.toLower()
            + QLatin1Char(')');
        outputPath = getTW()->getSaveFileNameFromDialog(
            filter, V1::TW::tr("UntitledAnimation"));
    }
    if (outputPath.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        outputPath = QUrl(outputPath, QUrl::TolerantMode).toLocalFile();
    if (outputPath.isEmpty())
        return;
    m_outputPath = QFileInfo(ImageUtil::withExtension(outputPath, extension)).absoluteFilePath();

    const QString framesPath = m_movieFramesDirectory->path();
    // A refused or failed frame export has reported its cause; that is the
    // only record.
    if (!m_writeFrames(request, QUrl::fromLocalFile(framesPath)))
        return;

    // image2 stops at the first missing number with exit code 0, which
    // would give a silently shortened movie.
    const QString &frameName = request.frameName;
    // Number of frame files the file export has written.
    const int frames = request.framesInRange();
    if (frames == 0)
        return; // the file export has reported it
    const QString missing = firstMissingFrame(framesPath, frameName, frames);
    if (!missing.isEmpty()) {
        emitMovieError(ImageUtil::tr("Could not save ") + m_outputPath + QLatin1Char('\n')
                       + ImageUtil::tr("The frame file is missing: ") + missing);
        return;
    }

    // ffmpeg writes beside the target; only a complete run replaces it.
    QString outputReason;
    m_temporaryOutput = makeTemporaryOutput(m_outputPath, &outputReason);
    if (m_temporaryOutput.isEmpty()) {
        // Told like a run that failed at once: the target's folder is the
        // problem, as it would be for ffmpeg.
        V1::TW *tw = getTW();
        emit tw->progressStatus(ImageUtil::tr("Exporting Movie: ") + m_outputPath);
        emitMovieError(ImageUtil::tr("Could not save ") + m_outputPath + QLatin1Char('\n') + outputReason);
        emit tw->progressStatus(ImageUtil::tr("Finished"));
        emit tw->progressFinished();
        return;
    }
    EmergencyCleanup::addPath(m_temporaryOutput);
    const QString &frameRate = request.movieFrameRate;
    const QString inputPattern = FfmpegTool::framesPattern(framesPath, frameName);
    QStringList arguments;
    if (m_outputPath.endsWith(QLatin1String("gif"), Qt::CaseInsensitive)) {
        const QString palettePath = framesPath + QStringLiteral("/palette.png");
        // The palette pass blocks the GUI thread, at most for the timeout.
        FfmpegProcess palettePass;
        FfmpegTool::configure(palettePass, FfmpegTool::paletteArguments(inputPattern, palettePath));
        QElapsedTimer clock;
        clock.start();
        palettePass.start();
        if (!palettePass.waitForStarted(m_palettePassTimeout)) {
            const QString reason = palettePass.errorString();
            if (palettePass.state() != QProcess::NotRunning) {
                palettePass.kill();
                palettePass.waitForFinished(1000);
            }
            discardTemporaryOutput();
            emitMovieError(ImageUtil::tr("Could not save ") + m_outputPath + QLatin1Char('\n')
                           + ImageUtil::tr("The GIF palette pass could not be started: ") + reason);
            return;
        }
        const int left = int(std::max<qint64>(m_palettePassTimeout - clock.elapsed(), 1));
        palettePass.waitForFinished(left);
        if (palettePass.state() != QProcess::NotRunning) {
            palettePass.kill();
            palettePass.waitForFinished(1000);
            discardTemporaryOutput();
            emitMovieError(ImageUtil::tr("Could not save ") + m_outputPath + QLatin1Char('\n')
                           + ImageUtil::tr("The GIF palette pass did not finish within %1 ms.")
                                 .arg(m_palettePassTimeout));
            return;
        }
        arguments = FfmpegTool::gifArguments(frameRate, inputPattern, palettePath, m_temporaryOutput);
    } else {
        arguments = FfmpegTool::movieArguments(frameRate, inputPattern, m_temporaryOutput);
    }

    FfmpegTool::configure(m_process, arguments);
    m_movieStarted = false;
    m_movieOutput.clear();
    m_timer.start(100);
    // The first step starts ffmpeg; it need not wait for the first poll.
    QMetaObject::invokeMethod(this, &MovieExporter::pollMovieNow, Qt::QueuedConnection);

    V1::TW *tw = getTW();
    emit tw->progressStatus(ImageUtil::tr("Exporting Movie: ") + m_outputPath);
    emit tw->progressDetails(ImageUtil::tr("Starting Exporting of Movie"));
}

void MovieExporter::pollMovieNow()
{
    // A queued step may arrive after the export has ended or been stopped.
    if (m_timer.isActive())
        updateProgress();
}

void MovieExporter::updateProgress()
{
    V1::TW *tw = getTW();
    if (!m_movieStarted) {
        m_movieStarted = true;
        m_process.start();
        return;
    }
    if (m_process.state() != QProcess::NotRunning) {
        const QString text = FfmpegTool::readAvailable(m_process);
        if (!text.isEmpty()) {
            keepOutput(text);
            emit tw->progressDetails(text);
        }
        return;
    }

    // The run has ended: forward the rest of its output, then judge it.
    const bool failedToStart = m_process.error() == QProcess::FailedToStart;
    const QString text = failedToStart ? QString() : FfmpegTool::readAvailable(m_process);
    if (!text.isEmpty()) {
        keepOutput(text);
        emit tw->progressDetails(text);
    }
    // ffmpeg may exit 0 after a failed write ("Error writing trailer ...: No
    // space left on device"), leaving a broken file: its output is judged
    // too, and the target is replaced only by a run that passed both.
    bool passed = FfmpegTool::succeeded(m_process);
    QString failure = writeErrorIn(m_movieOutput);
    if (!passed && failure.isEmpty()) {
        // Its output has been forwarded: the cause is its last line, or the
        // reason it could not start or crashed.
        failure = FfmpegTool::lastLine(m_movieOutput);
        if (failure.isEmpty())
            failure = FfmpegTool::failureText(m_process);
        if (failure.isEmpty())
            failure = m_process.errorString();
    }
    passed = passed && failure.isEmpty();
    if (passed && QFileInfo(m_temporaryOutput).size() <= 0) {
        failure = ImageUtil::tr("ffmpeg wrote no output file.");
        passed = false;
    }
    QString reason;
    if (passed && !replaceTarget(m_temporaryOutput, m_outputPath, &reason)) {
        failure = ImageUtil::tr("The finished file could not replace the target: ") + reason;
        passed = false;
    }
    if (!passed) {
        discardTemporaryOutput();
        emitMovieError(ImageUtil::tr("Could not save ") + m_outputPath + QLatin1Char('\n') + failure);
    }
    EmergencyCleanup::removePath(m_temporaryOutput);
    m_temporaryOutput.clear();
    m_movieOutput.clear();
    m_timer.stop();
    m_movieStarted = false;
    emit tw->progressStatus(ImageUtil::tr("Finished"));
    emit tw->progressFinished();
}

} // namespace Tilewright
