#pragma once

#include "controller/ffmpegprocess.h"
#include "controller/ffmpegtool.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tilewright {

struct ExportRequest;

// Movie export: the requested frames are written as PNG files into a fresh
// temporary folder, then ffmpeg makes the movie or GIF of them, polled by a
// 100 ms timer on the GUI thread. Owned by the exporter (ImageUtil), whose
// child it is and whose movie functions forward here; progress and the
// outcome are reported through the controller's progress signals and error
// records.
class MovieExporter : public QObject
{
    Q_OBJECT

public:
    // Writes the request's frames as numbered files into the folder; true
    // when every one was written (a failure has been reported).
    using FrameWriter = std::function<bool(const ExportRequest &, const QUrl &)>;

    MovieExporter(FrameWriter writeFrames, QObject *parent);
    // Stops a running export (see stop).
    ~MovieExporter() override;

    // Writes the frames of the request as <frameName><n>.png into a fresh
    // temporary folder and makes the movie or GIF of them with ffmpeg,
    // stepped by the timer. The output is saveFileUrl when given, else the
    // file chosen in a save dialog. A request while an export runs is
    // refused with a record.
    void start(const ExportRequest &request, std::optional<QString> saveFileUrl);
    // One step of the running export (the timer's timeout, every 100 ms).
    void updateProgress();
    // Timer stopped, ffmpeg killed and reaped, then the frames folder
    // removed; also on the application's aboutToQuit.
    void stop();

    // How long the GIF palette pass may take to start and end, in ms
    // (30000; only tests shorten it).
    void setPalettePassTimeout(int milliseconds);
    // The first of folder/<frameName>0.png .. <frameName><count - 1>.png
    // that does not exist, "" when all do.
    static QString firstMissingFrame(const QString &folder, const QString &frameName, int count);

private:
    // Connects the application's aboutToQuit to stop once there is an
    // application object.
    void hookQuit();
    // One step now, queued, unless the export has ended by then.
    void pollMovieNow();
    bool isMovieExportRunning() const;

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

    FrameWriter m_writeFrames;
    FfmpegProcess m_process;
    QString m_outputPath;
    // The file ffmpeg writes, renamed over m_outputPath when the run passed.
    QString m_temporaryOutput;
    QString m_movieOutput;
    QTimer m_timer;
    TemporaryFolder m_movieFramesDirectory;
    // This exporter has started the current run.
    bool m_movieStarted = false;
    int m_palettePassTimeout = 30000;
};

} // namespace Tilewright
