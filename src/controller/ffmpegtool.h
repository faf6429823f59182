#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace Tilewright {

// Removes a temporary folder made by FfmpegTool::makeTemporaryFolder and
// takes it out of the emergency clean-up's list.
struct TemporaryFolderDeleter
{
    void operator()(QTemporaryDir *folder) const;
};
// A temporary folder that a signal's emergency clean-up also removes while
// it exists.
using TemporaryFolder = std::unique_ptr<QTemporaryDir, TemporaryFolderDeleter>;

// Everything about running the external ffmpeg program in one place: where it
// is, how a QProcess is set up for it, the command lines of the four runs and
// how a run's output and outcome are read. Import, movie export and the
// start-up detection all go through here.
//
// Every run uses an absolute program path and an argument list (never a
// shell), reads its input from the null device, gets absolute file paths and
// has the application's directory as its working directory.
class FfmpegTool
{
    Q_DECLARE_TR_FUNCTIONS(FfmpegTool)

public:
    FfmpegTool() = delete;

    // The ffmpeg to run: the executable file "ffmpeg" in binaryDirectory when
    // there is one, else the first executable "ffmpeg" on PATH; an empty
    // string when neither exists. Resolved again at every call, so a change
    // of PATH takes effect for the next run.
    static QString program(const QString &binaryDirectory);
    // The same for the application's directory.
    static QString program();
    // True when program() finds an ffmpeg.
    static bool isAvailable();

    // Sets up process for one run with the given arguments: program (an
    // absolute path; when no ffmpeg is found, the missing path beside the
    // executable, so that the start fails), arguments, the application's
    // directory as working directory and the null device as standard input.
    // The process is not started.
    static void configure(QProcess &process, const QStringList &arguments);

    // "%" doubled, for a literal part (folder or file name) of an image2
    // file name pattern.
    static QString escapePattern(const QString &literal);

    // Output pattern of an import run: the escaped folder, "/", the escaped
    // frame stem of the source file name, then "-frame%03d.png".
    static QString importPattern(const QString &framesDirectory, const QString &sourceFileName);
    // The source file name as the stem of its frame files: unchanged while
    // stem + "-frame" + nine digits + ".png" fits in maxNameBytes bytes (the
    // file system's name limit, 255 on Linux), else cut at a character
    // boundary until it does.
    static QString frameStem(const QString &sourceFileName, int maxNameBytes = 255);
    // Input pattern of a movie or GIF run: the escaped folder, "/", the
    // escaped frame name, then "%d.png".
    static QString framesPattern(const QString &framesDirectory, const QString &frameName);

    // The four command lines. Paths are used as given (make them absolute);
    // patterns come from importPattern / framesPattern.
    // Import: one PNG per source frame, whatever the source's frame delays.
    static QStringList importArguments(const QString &sourceFile, const QString &outputPattern);
    // GIF palette pass: writes palettePath (a literal file name, no
    // pattern) from the frames.
    static QStringList paletteArguments(const QString &inputPattern, const QString &palettePath);
    // GIF run from the frames and the palette (read by its literal name).
    static QStringList gifArguments(const QString &frameRate, const QString &inputPattern,
                                    const QString &palettePath, const QString &outputPath);
    // Movie run; outputs other than APNG get even dimensions (padded) and
    // yuv420p.
    static QStringList movieArguments(const QString &frameRate, const QString &inputPattern,
                                      const QString &outputPath);

    // All that is available on standard output, then on standard error, each
    // decoded as UTF-8 up to its first NUL byte, joined.
    static QString readAvailable(QProcess &process);
    // What is available on standard error only, decoded the same way.
    static QString readError(QProcess &process);
    // The last non-blank line of output (trimmed): where ffmpeg says why it
    // stopped. Empty when there is none.
    static QString lastLine(const QString &output);
    // Appends text to tail, keeping only its last few kilobytes: enough for
    // lastLine, however long a run talks.
    static void keepTail(QString &tail, const QString &text);
    // Text explaining a failed run: the error string when it could not be
    // started, else the unread error output (the error string of a crash when
    // there is none).
    static QString failureText(QProcess &process);

    // A fresh folder for frames in the system's temporary location (default
    // naming). Null, with the reason in *reason, when it cannot be made:
    // with TMPDIR naming a missing folder Qt's location is "" and the folder
    // would be made in the root folder, so nothing is made at all then.
    // Listed for the emergency clean-up while it exists.
    static TemporaryFolder makeTemporaryFolder(QString *reason = nullptr);
    // The temporary location for messages: Qt's, or TMPDIR as set when Qt
    // has none (it names a missing folder).
    static QString temporaryLocationName();

    // True only for a run that was started, ended normally and returned 0.
    // Judge it only once state() is NotRunning after the start: a failed
    // start arrives asynchronously.
    static bool succeeded(const QProcess &process);
};

} // namespace Tilewright
