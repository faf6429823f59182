#include "export/exportrequest.h"

#include "common/keyconstants.h"

#include <QJSValue>
#include <QRectF>
#include <QVariantList>

#include <algorithm>

namespace Tilewright {

namespace {

// The frame's trim as the cut takes it: none when it is no narrower and no
// lower than the frame's clip as the document holds them (real numbers). A
// slice's trim is as large as its clip, but the two round to whole pixels at
// different places and may then differ by one: 3 slices of 100 pixels are
// 33, 34 and 33 pixels wide, their trims all 33 wide at x = 0, and the
// middle one would be cut from the sheet's left third.
QRect trimOf(const QVariant &trim, const QVariant &clip)
{
    const QRectF realTrim = trim.toRectF();
    const QRectF realClip = clip.toRectF();
    if (realTrim.isValid() && realClip.isValid() && realTrim.width() >= realClip.width()
        && realTrim.height() >= realClip.height())
        return QRect();
    return trim.toRect();
}

} // namespace

ExportRequest ExportRequest::fromVariant(const QVariantMap &request)
{
    ExportRequest parsed;
    const QVariantList model = request.value(modelKey).toList();
    parsed.frames.reserve(model.size());
    for (const QVariant &entry : model) {
        const QVariantMap frame = entry.toMap();
        const QVariant clip = frame.value(frameClippingRectKey);
        parsed.frames.append(ExportFrame{frame.value(frameSourceKey).toString(), clip.toRect(),
                                         trimOf(frame.value(frameTrimRectKey), clip)});
    }
    parsed.cellSize = request.value(cellSizeKey).toSize();
    parsed.canvasSize = request.value(canvasSizeKey).toSize();
    parsed.columns = request.value(columnsKey).toInt();
    parsed.startFrame = request.value(startFrameKey).toInt();
    parsed.endFrame = request.value(endFrameKey).toInt();
    parsed.frameName = request.value(frameNameKey).toString();
    parsed.fileExt = request.value(fileExtKey).toString();
    parsed.bitDepth = request.value(bitDepthKey).toUInt();
    parsed.saveFolderPath = request.value(saveFolderPathKey).toString();
    // A missing padding reads as (-1, -1), which would cut the last column
    // and row off.
    const QSize padding = request.value(sheetPaddingKey).toSize();
    parsed.sheetPadding = QSize(std::max(padding.width(), 0), std::max(padding.height(), 0));
    if (request.contains(exportFileNameKey))
        parsed.exportFileName = request.value(exportFileNameKey).toString();
    parsed.movieExtension = request.value(fileExtMovieKey).toString();
    parsed.movieFrameRate = request.value(movieFPSKey).toString();
    return parsed;
}

std::optional<QVariantMap> ExportRequest::mapOf(const QVariant &payload)
{
    QVariant value = payload;
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.userType() != QMetaType::QVariantMap && value.userType() != QMetaType::QVariantHash)
        return std::nullopt;
    return value.toMap();
}

std::optional<ExportRequest> ExportRequest::fromPayload(const QVariant &payload)
{
    const std::optional<QVariantMap> request = mapOf(payload);
    if (!request)
        return std::nullopt;
    return fromVariant(*request);
}

int ExportRequest::framesInRange() const
{
    const int first = std::max(startFrame, 0);
    const int last = std::min(endFrame, frames.size() - 1);
    return std::max(last - first + 1, 0);
}

} // namespace Tilewright
