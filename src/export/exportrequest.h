#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <optional>

namespace Tilewright {

// One frame of an export request's model: where its picture comes from and
// which part of it is exported.
struct ExportFrame
{
    // The source image's URL string ("source").
    QString source;
    // "imageSheetClippingRect" and "imageTrimRect", in whole pixels; a trim
    // no narrower and no lower than the clip is none (QRect()).
    QRect clippingRect;
    QRect trimRect;
};

// The export request of the user interface, read once: every key the file,
// sheet and movie exports use, with the value a missing or unreadable key
// reads as (0, "" or an invalid size). Checking the values, and reporting
// what is wrong with them, is left to the export that uses them.
struct ExportRequest
{
    // "Model": the frames in document order.
    QVector<ExportFrame> frames;
    // "cellSize", "canvasSize", "columns".
    QSize cellSize;
    QSize canvasSize;
    int columns = 0;
    // "startFrame", "endFrame": the frame range asked for, not yet clamped.
    int startFrame = 0;
    int endFrame = 0;
    // "frameName", "fileExt", "bitdepth", "saveFolderPath".
    QString frameName;
    QString fileExt;
    unsigned bitDepth = 0;
    QString saveFolderPath;
    // "sheetPadding"; a missing or negative side is 0.
    QSize sheetPadding{0, 0};
    // "exportFileName", only when the request has the key.
    std::optional<QString> exportFileName;
    // "fileExtMovie", "movieFPSKey" (as text, as ffmpeg takes it).
    QString movieExtension;
    QString movieFrameRate;

    static ExportRequest fromVariant(const QVariantMap &request);
    // The request map carried by a payload: a QVariantMap (or hash), or a
    // QVariant holding a QJSValue when the request comes straight from QML.
    // Nothing for a payload that is not a map.
    static std::optional<QVariantMap> mapOf(const QVariant &payload);
    // mapOf, then fromVariant.
    static std::optional<ExportRequest> fromPayload(const QVariant &payload);

    // The number of frames in the request's range, clamped to the model.
    int framesInRange() const;
};

} // namespace Tilewright
