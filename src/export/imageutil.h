#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace Tilewright {
class Buffer;
struct ExportRequest;
class MovieExporter;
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

    // What the frames that the file and sheet exports decode, cut and
    // compose at once may hold, in bytes (1 GiB unless set): the exports
    // work on fewer frames at a time when frames are large, down to one.
    static void setFramesInFlightBytes(qint64 bytes);
    static qint64 framesInFlightBytes();

    // Movie export, forwarded to the exporter's MovieExporter (see there).
    void setPalettePassTimeout(int milliseconds);
    static QString firstMissingFrame(const QString &folder, const QString &frameName, int count);

public Q_SLOTS:
    // Writes the frames of the request as <frameName><n>.png into a fresh
    // temporary folder (through processAsFiles) and makes the movie or GIF
    // of them with ffmpeg; progress and the outcome are reported through the
    // controller's progress signals and error records. The output is
    // saveFileUrl when given, else the file chosen in a save dialog. A
    // request while an export runs is refused with a record.
    void processAsMovie(QVariant dataToProcess, std::optional<QString> saveFileUrl);
    void processAsMovie(QVariant dataToProcess);
    // One step of the running movie export.
    void updateProgress();

    // Writes frames "startFrame".."endFrame" as folder/<frameName><n>.<fileExt>
    // with n counting from 0. The folder is saveFileUrl when given, else
    // "saveFolderPath" of the request.
    void processAsFiles(QVariant dateToProcess, std::optional<QUrl> saveFileUrl = std::nullopt);

    // Writes frames "startFrame".."endFrame" into one sheet of "columns"
    // cells. The file is "exportFileName" of the request when present, else
    // saveFilePath when given, else the one chosen in a save dialog.
    void processAsSheet(QVariant dateToProcess, std::optional<QString> saveFilePath = std::nullopt);

private:
    // processAsFiles with the request already read: true when every frame
    // file was written, false after the first failure was reported.
    bool writeFrameFiles(const Tilewright::ExportRequest &request,
                         const std::optional<QUrl> &saveFileUrl);

    std::unique_ptr<Tilewright::MovieExporter> m_movieExporter;
};
