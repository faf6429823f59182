#pragma once

#include "controller/ffmpegprocess.h"
#include "controller/ffmpegtool.h"

#include <QObject>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace Tilewright {
class Buffer;
struct ExportRequest;
}

// The exporter. Its slots take an export request record from the user
// interface (a QVariantMap, or a QVariant holding a QJSValue when the request
// comes straight from QML) and write the requested frames as numbered image
// files, as one sprite sheet, or as a movie / animated GIF. Still-image
// exports run synchronously on the GUI thread and report only failures, as
// error records through the controller.
class ImageUtil : public QObject
{
    Q_OBJECT

public:
    explicit ImageUtil(QObject *parent = nullptr);
    ~ImageUtil() override;

    // The whole-file reads of Tilewright::FileReader, kept here for the
    // exporter's callers.
    static Tilewright::Buffer getBufferFromURL(const QUrl &url);
    static long long readIntoBuffer(const QUrl &url, std::unique_ptr<Tilewright::Buffer> &buffer);

    // "path" with "." + ext appended unless its real suffix already is ext
    // (compared ignoring case): "frames" and "framesPNG" get ".png",
    // "frames.PNG" stays.
    static QString withExtension(const QString &path, const QString &ext);

    // The part of a frame's source that is exported: its trim rectangle when
    // that is valid and narrower or lower than the clipping rectangle, else
    // the clipping rectangle.
    static QRect frameRect(const QRect &clip, const QRect &trim);

    // The export request carried by a slot's payload: a QVariantMap (or
    // hash), or a QVariant holding a QJSValue when the request comes straight
    // from QML. False, and request untouched, for a payload that is not a map.
    static bool requestMap(const QVariant &payload, QVariantMap &request);

    // --- movie export (imageutilmovie.cpp) ---
    // How long the GIF palette pass may take to start and end, in ms
    // (30000; only tests shorten it).
    void setPalettePassTimeout(int milliseconds);
    // The first of folder/<frameName>0.png .. <frameName><count - 1>.png
    // that does not exist, "" when all do.
    static QString firstMissingFrame(const QString &folder, const QString &frameName, int count);

public Q_SLOTS:
    // Writes the frames of the request as <frameName><n>.png into a fresh
    // temporary folder (through processAsFiles) and makes the movie or GIF
    // of them with ffmpeg, stepped by m_timer; progress and the outcome are
    // reported through the controller's progress signals and error records.
    // The output is saveFileUrl when given, else the file chosen in a save
    // dialog. A request while an export runs is refused with a record.
    void processAsMovie(QVariant dataToProcess, std::optional<QString> saveFileUrl);
    void processAsMovie(QVariant dataToProcess);
    // One step of the running movie export (m_timer's timeout, every 100 ms).
    void updateProgress();

private:
    // Constructor part: the timer's connection and the application's
    // aboutToQuit.
    void setUpMovieExport();
    // Destructor part, and on aboutToQuit: timer stopped, ffmpeg killed and
    // reaped, then the frames folder removed.
    void stopMovieExport();
    // Connects the application's aboutToQuit to stopMovieExport once there
    // is an application object.
    void hookQuit();
    // One step now, queued, unless the export has ended by then.
    void pollMovieNow();
    bool isMovieExportRunning() const;

    // processAsFiles with the request already read: true when every frame
    // file was written, false after the first failure was reported.
    bool writeFrameFiles(const Tilewright::ExportRequest &request,
                         const std::optional<QUrl> &saveFileUrl);

    // The run's output, kept for judging its end (the last MiB).
    void keepOutput(const QString &text);
    // Removes the unfinished output file of the run, if any.
    void discardTemporaryOutput();
    // The first line of ffmpeg output telling that its output file could not
    // be written; null when there is none.
    static QString writeErrorIn(const QString &output);
    // A new, empty file beside target that keeps target's extension; "" and
    // *reason when none can be made.
    static QString makeTemporaryOutput(const QString &target, QString *reason);
    // Moves finished over target in one step.
    static bool replaceTarget(const QString &finished, const QString &target, QString *reason);

    Tilewright::FfmpegProcess m_process;
    QString m_outputPath;
    // The file ffmpeg writes, renamed over m_outputPath when the run passed.
    QString m_temporaryOutput;
    QString m_movieOutput;
    QTimer m_timer;
    Tilewright::TemporaryFolder m_movieFramesDirectory;
    // This exporter has started the current run.
    bool m_movieStarted = false;
    int m_palettePassTimeout = 30000;

public:
    // --- end of movie export ---

public Q_SLOTS:
    // Writes frames "startFrame".."endFrame" as folder/<frameName><n>.<fileExt>
    // with n counting from 0. The folder is saveFileUrl when given, else
    // "saveFolderPath" of the request.
    void processAsFiles(QVariant dateToProcess, std::optional<QUrl> saveFileUrl = std::nullopt);

    // Writes frames "startFrame".."endFrame" into one sheet of "columns"
    // cells. The file is "exportFileName" of the request when present, else
    // saveFilePath when given, else the one chosen in a save dialog.
    void processAsSheet(QVariant dateToProcess, std::optional<QString> saveFilePath = std::nullopt);
};
