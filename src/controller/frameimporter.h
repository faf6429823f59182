#pragma once

#include "controller/ffmpegprocess.h"
#include "controller/ffmpegtool.h"

#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace Tilewright {
namespace V1 {

class TW;

// Frame import: animations and movies become numbered PNG frames through
// ffmpeg, one source per run, stepped by a 1 ms timer on the GUI thread; the
// frame URLs reach the caller as the result of a future. Owned by the
// controller, whose child it is (so it follows the controller to the
// application's thread); its records and progress texts go out through the
// controller. The controller's import functions forward here.
class FrameImporter : public QObject
{
    Q_OBJECT

public:
    explicit FrameImporter(TW &controller);
    ~FrameImporter() override;

    // For each entry that lies in a temporary location: our own frame files
    // are moved, other files copied, into a fresh folder of the main
    // temporary directory, and the entry becomes the new file's URL string.
    // An entry whose move or copy fails keeps its URL.
    void replaceWithMainTempDirectory(QList<QVariant> &listofUrls);
    // The same, returning the replaced list.
    QVariantList replaceWithMainTempDirectory(const QVariantList &listofUrls);
    // True for a file URL whose cleaned path is a temporary location or lies
    // inside one.
    static bool isTempDirectory(QUrl path);
    // Splits every animation or movie among the URLs into numbered PNG frames
    // with ffmpeg and passes still images through; the future's one result
    // is the list of frame URL strings in input order ([] when the import
    // fails). An animation of which ffmpeg reads no frame, and a source that
    // exists but is not a regular file (a folder, a named pipe), raise one
    // "Import Movie Error" (a still: "Import Error") each and add nothing; the
    // other files go on. Frame file names are cut to fit the file system's
    // name limit. While an import runs, another call gets a started, finished
    // and cancelled future without result.
    QFuture<QList<QVariant>> getFramesOfAnimations(QList<QUrl> animationsUrls);
    // Stops the running import (its ffmpeg is killed and reaped), cancels its
    // future and removes the newest import directory.
    void cancelImport();
    // The main temporary directory, where delivered frames live ("" when it
    // cannot be created).
    static QString getMainTempDirectory();

public slots:
    // One step of the running import; the import timer calls it every 1 ms.
    void updateImportProgress();

private:
    TW &m_controller;
    std::unique_ptr<QFutureInterface<QVariantList>> m_importFuture;
    // Children of the importer, so that they follow it to the application's
    // thread.
    QTimer m_importTimer{this};
    FfmpegProcess m_ffmpegProcess{this};
    QList<QUrl> m_pendingUrls;
    QVariantList m_importResults;
    bool m_processLaunched = false;
    std::vector<TemporaryFolder> m_importDirectories;
    QString m_framesDirectory;
    // The source file of the current ffmpeg run.
    QString m_importSourcePath;
    // The end of the current run's output, for the line that explains a
    // failure.
    QString m_importOutputTail;
    // Input place of each entry of m_importResults, and of the next URL.
    QList<int> m_importResultSources;
    int m_importSourceIndex = 0;
    // Grows with every progress text of an import (the future keeps only
    // increasing progress values).
    int m_importProgressCounter = 0;
    bool m_importQuitHooked = false;

    // Kills and reaps a running import ffmpeg.
    void stopImportProcess();
    void finishImport();
    void failImport(const QVariantMap &error);
    void removeNewestImportDirectory();
    void replaceWithMainTempDirectory(QVariantList &listofUrls, const QList<int> &sources);
    // Ends an import at once (timer stopped, ffmpeg reaped) when the
    // application quits.
    void abortImportOnQuit();
};

} // namespace V1
} // namespace Tilewright
