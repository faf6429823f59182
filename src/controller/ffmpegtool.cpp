/*
 * Finds the ffmpeg executable, prepares a QProcess for it, builds the argument lists for import,
 * palette, GIF and movie runs, and reads back what a run printed and how it ended. A caller runs
 * configure with one of the argument lists, then starts the process. While it runs, the caller
 * feeds readAvailable into keepTail. Once the process is NotRunning, succeeded, failureText and
 * lastLine judge the result. makeTemporaryFolder pairs each frames folder with the emergency
 * clean-up list, and its deleter takes the folder off that list again.
 */
#include "controller/ffmpegtool.h"

#include "controller/tempowner.h"
#include "platform/emergencycleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <QStandardPaths>

namespace Tilewright {

namespace {

const QString ffmpegName = QStringLiteral("ffmpeg");

// Used both as the first place to look for ffmpeg and as every run's working directory, so the two
// always agree.
QString binaryDirectory()
{
    return QCoreApplication::applicationDirPath();
}

bool isExecutableFile(const QString &path)
{
    // isFile rejects an executable folder called "ffmpeg", which would otherwise pass the
    // executable test.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// UTF-8 text of bytes up to the first NUL.
QString decodeUpToNul(const QByteArray &bytes)
{
    // qstrnlen is bounded by the array size, so bytes with no NUL decode whole; anything after the
    // first NUL is dropped.
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

} // namespace

QString FfmpegTool::program(const QString &directory)
{
    // An empty directory skips the lookup beside the binary and goes straight to PATH.
    if (!directory.isEmpty()) {
        const QString beside = QDir(directory).absoluteFilePath(ffmpegName);
        if (isExecutableFile(beside))
            return QDir::cleanPath(beside);
    }
    const QString onPath = QStandardPaths::findExecutable(ffmpegName);
    if (!onPath.isEmpty())
        return QFileInfo(onPath).absoluteFilePath();
    return QString();
}

QString FfmpegTool::program()
{
    return program(binaryDirectory());
}

bool FfmpegTool::isAvailable()
{
    return !program().isEmpty();
}

void FfmpegTool::configure(QProcess &process, const QStringList &arguments)
{
    const QString directory = binaryDirectory();
    QString executable = program(directory);
    if (executable.isEmpty())
        executable = QDir(directory).absoluteFilePath(ffmpegName);
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(directory);
    // With the null device as input, a run that reads standard input gets end-of-file instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
}

QString FfmpegTool::escapePattern(const QString &literal)
{
    QString escaped = literal;
    // For example "50%off" becomes "50%%off", which image2 reads back as the literal name.
    escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escaped;
}

QString FfmpegTool::importPattern(const QString &framesDirectory, const QString &sourceFileName)
{
    // For example folder "/t/3" and "a.gif" give "/t/3/a.gif-frame%03d.png", so frames are named
    // "a.gif-frame001.png" and so on.
    return escapePattern(framesDirectory) + QLatin1Char('/') + escapePattern(frameStem(sourceFileName))
        + QLatin1String("-frame%03d.png");
}

QString FfmpegTool::frameStem(const QString &sourceFileName, int maxNameBytes)
{
    // "-frame", up to nine digits of frame number, ".png".
    const int suffixBytes = 6 + 9 + 4;
    // With the default 255 the budget is 236 bytes; a negative budget cuts the stem down to empty.
    const int budget = maxNameBytes - suffixBytes;
    QString stem = sourceFileName;
    if (QFile::encodeName(stem).size() <= budget)
        return stem;
    const QVector<uint> codePoints = stem.toUcs4();
    int keep = codePoints.size();
    int bytes = QFile::encodeName(stem).size();
    // Drops code points from the end and subtracts each one's encoded size, so a multi-byte
    // character is never split. A 240-byte ASCII name loses its last 4 characters.
    while (keep > 0 && bytes > budget) {
        --keep;
        bytes -= QFile::encodeName(QString::fromUcs4(&codePoints[keep], 1)).size();
    }
    return QString::fromUcs4(codePoints.constData(), keep);
}

QString FfmpegTool::framesPattern(const QString &framesDirectory, const QString &frameName)
{
    // "%d" has no width, so it matches numbers written without zero padding.
    return escapePattern(framesDirectory) + QLatin1Char('/') + escapePattern(frameName)
        + QLatin1String("%d.png");
}

QStringList FfmpegTool::importArguments(const QString &sourceFile, const QString &outputPattern)
{
    // image2 writes at a constant rate by default, which repeats frames of
    // animations with varying delays; passthrough keeps one file per frame.
    return {QStringLiteral("-i"), sourceFile,
            QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
            QStringLiteral("-f"), QStringLiteral("image2"), outputPattern};
}

QStringList FfmpegTool::paletteArguments(const QString &inputPattern, const QString &palettePath)
{
    // The palette is one file, not a numbered sequence: "-update" makes
    // image2 take its name literally, whatever "%" the folder holds.
    return {QStringLiteral("-y"), QStringLiteral("-i"), inputPattern,
            QStringLiteral("-vf"), QStringLiteral("palettegen"),
            QStringLiteral("-update"), QStringLiteral("1"), palettePath};
}

QStringList FfmpegTool::gifArguments(const QString &frameRate, const QString &inputPattern,
                                     const QString &palettePath, const QString &outputPath)
{
    // The palette is read by its literal name, like it was written.
    return {QStringLiteral("-y"), QStringLiteral("-framerate"), frameRate,
            QStringLiteral("-i"), inputPattern,
            QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-pattern_type"), QStringLiteral("none"),
            QStringLiteral("-i"), palettePath,
            QStringLiteral("-lavfi"), QStringLiteral("paletteuse=alpha_threshold=128"),
            QStringLiteral("-gifflags"), QStringLiteral("-offsetting"), outputPath};
}

QStringList FfmpegTool::movieArguments(const QString &frameRate, const QString &inputPattern,
                                       const QString &outputPath)
{
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-r"), frameRate,
                          QStringLiteral("-f"), QStringLiteral("image2"),
                          QStringLiteral("-i"), inputPattern};
    // The test is on the name's ending only and ignores case, so "out.APNG" also skips the
    // padding. For other outputs a 101x75 frame is padded to 102x76.
    if (!outputPath.endsWith(QLatin1String("apng"), Qt::CaseInsensitive)) {
        // yuv420p needs even dimensions (libx264 refuses odd ones): pad the
        // right and bottom edge by one pixel where needed.
        arguments << QStringLiteral("-vf") << QStringLiteral("pad=ceil(iw/2)*2:ceil(ih/2)*2")
                  << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    }
    arguments << outputPath;
    return arguments;
}

QString FfmpegTool::readAvailable(QProcess &process)
{
    const QString output = decodeUpToNul(process.readAllStandardOutput());
    // Standard output comes first, then standard error, each read and decoded separately.
    return output + decodeUpToNul(process.readAllStandardError());
}

QString FfmpegTool::readError(QProcess &process)
{
    return decodeUpToNul(process.readAllStandardError());
}

QString FfmpegTool::lastLine(const QString &output)
{
    // Splitting on "\r" as well as "\n" makes each carriage-return-separated update a line of its
    // own.
    const QVector<QStringRef> lines = output.splitRef(QRegularExpression(QStringLiteral("[\r\n]")),
                                                      Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString trimmed = line->trimmed().toString();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

void FfmpegTool::keepTail(QString &tail, const QString &text)
{
    // Counted in QChars, not bytes.
    constexpr int kept = 8192;
    tail += text;
    // For example a 8000-character tail plus 500 new characters loses its first 308.
    if (tail.size() > kept)
        tail.remove(0, tail.size() - kept);
}

QString FfmpegTool::failureText(QProcess &process)
{
    // A program that never started has no output to read.
    if (process.error() == QProcess::FailedToStart)
        return process.errorString();
    QString text = readError(process);
    if (text.isEmpty() && process.exitStatus() == QProcess::CrashExit)
        text = process.errorString();
    return text;
}

void TemporaryFolderDeleter::operator()(QTemporaryDir *folder) const
{
    // A null pointer is ignored.
    if (!folder)
        return;
    // Taken off the list before the QTemporaryDir destructor deletes the folder.
    EmergencyCleanup::removePath(folder->path());
    delete folder;
}

TemporaryFolder FfmpegTool::makeTemporaryFolder(QString *reason)
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        if (reason)
            *reason = tr("the temporary location is missing");
        return nullptr;
    }
    TemporaryFolder folder(new QTemporaryDir);
    // The slash makes "/tmp" not match a sibling such as "/tmpx".
    const QString inside = temp.endsWith(QLatin1Char('/')) ? temp : temp + QLatin1Char('/');
    // A folder made outside the location is rejected, and returning null destroys it through the
    // deleter.
    if (!folder->isValid() || !folder->path().startsWith(inside)) {
        if (reason)
            *reason = folder->isValid() ? tr("the temporary location is missing") : folder->errorString();
        return nullptr;
    }
    // Marked with its owner, so that a later start can remove it when this
    // run is killed before it could.
    if (!TempOwner::markFolder(folder->path()))
        qWarning("Could not mark the temporary folder %s with its owner", qPrintable(folder->path()));
    // The folder is added to the list only after every check has passed.
    EmergencyCleanup::addPath(folder->path());
    return folder;
}

QString FfmpegTool::temporaryLocationName()
{
    const QString temp = QDir::tempPath();
    // Qt's path is used first; only when it is empty is the raw TMPDIR value shown.
    return temp.isEmpty() ? QString::fromLocal8Bit(qgetenv("TMPDIR")) : temp;
}

bool FfmpegTool::succeeded(const QProcess &process)
{
    // A failed start also leaves the state NotRunning, so the start error is checked on its own.
    return process.state() == QProcess::NotRunning
        && process.error() != QProcess::FailedToStart
        && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace Tilewright
