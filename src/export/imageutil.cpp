#include "export/imageutil.h"

#include "controller/ffmpegtool.h"
#include "controller/tw.h"
#include "export/exportrequest.h"
#include "export/movieexporter.h"
#include "formats/converters.h"
#include "formats/filereader.h"
#include "formats/freeimageconverter.h"
#include "image/buffer.h"
#include "image/image.h"
#include "image/limits.h"
#include "platform/framejobs.h"
#include "platform/leases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstdint>

using Tilewright::Image;

namespace {

constexpr std::uint64_t maxPixelBytes = 4294967295ull;
// What the frames an export works on at once may hold (see
// ImageUtil::setFramesInFlightBytes).
qint64 g_framesInFlightBytes = 1ll << 30;
// Largest cell image a frame-file job keeps for the next one.
constexpr qint64 keptCellBytes = 16ll << 20;
// Largest picture a source file can decode to (the header check's limit).
constexpr qint64 maxSourceBytes = qint64(1) << 30;

std::shared_ptr<Tilewright::FreeImageConverter> stillImageConverter()
{
    static const std::uint64_t key = Tilewright::Converters::crc64(QByteArrayLiteral("AtlasPress"));
    return Tilewright::Converters::getConverter<Tilewright::FreeImageConverter>(key);
}

void emitError(const QString &title, const QString &description)
{
    QVariantMap error;
    error.insert(QStringLiteral("title"), title);
    error.insert(QStringLiteral("description"), description);
    Tilewright::getTW()->emitError(error);
}

bool supportedBitDepth(unsigned depth)
{
    return depth == 8 || depth == 24 || depth == 32;
}

// An image of width x height: sides of 1..maxImageSide whose RGBA_U8 pixels
// fit one mapping.
bool supportedImageSize(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= Tilewright::maxImageSide
           && height <= Tilewright::maxImageSide
           && std::uint64_t(width) * std::uint64_t(height) * 4 <= maxPixelBytes;
}

// The requested frame range clamped to the model: false (after reporting
// "Nothing To Export") when no frame is left.
bool frameRange(const Tilewright::ExportRequest &request, int &first, int &last)
{
    const int count = request.frames.size();
    const int start = request.startFrame;
    const int end = request.endFrame;
    first = std::max(start, 0);
    last = std::min(end, count - 1);
    if (first > last) {
        emitError(ImageUtil::tr("Nothing To Export"),
                  ImageUtil::tr("No frames from ") + QString::number(start) + ImageUtil::tr(" to ")
                      + QString::number(end));
        return false;
    }
    return true;
}

// The cell image a frame-file job composes its frame in, kept for the next
// job when it is small.
struct CellImage
{
    std::unique_ptr<Image> image;
};

qint64 pixelBytes(qint64 width, qint64 height)
{
    return std::max<qint64>(width, 0) * std::max<qint64>(height, 0) * 4;
}

// How many frames of request's range first..last a frame-file export works
// on at once: as many as fit framesInFlightBytes() (at least one), each
// counted at the most that one frame in flight holds:
// - its cell image (kept by the job's cell for the next job);
// - its cut, when it is a copy of part of the source;
// - three times its decoded source: the picture the job's converter keeps
//   for the next frame of the same source, the bitmap FreeImage decodes it
//   into while that is filled, and the file's bytes read for the decode (as
//   many as the pixels for an uncompressed file).
// The encoder writes straight from the cell's storage and adds no copy. A
// source's size is what the request tells of it: at least as large as every
// rectangle that a frame cuts from it.
int frameFilesInFlight(const Tilewright::ExportRequest &request, int first, int last)
{
    const QSize cell = request.cellSize;
    const qint64 cellBytes = pixelBytes(cell.width(), cell.height());
    QHash<QString, QSize> sourceExtent;
    for (int i = first; i <= last; ++i) {
        const Tilewright::ExportFrame &frame = request.frames.at(i);
        QSize &extent = sourceExtent[frame.source];
        for (const QRect &rect : {frame.clippingRect, frame.trimRect}) {
            if (rect.isValid()) {
                const auto reach = [](int at, int length) {
                    return int(std::clamp<qint64>(qint64(at) + length, 0, Tilewright::maxImageSide));
                };
                extent = extent.expandedTo(
                    QSize(reach(rect.x(), rect.width()), reach(rect.y(), rect.height())));
            }
        }
    }
    qint64 most = 1;
    for (int i = first; i <= last; ++i) {
        const Tilewright::ExportFrame &frame = request.frames.at(i);
        const QRect rect = ImageUtil::frameRect(frame.clippingRect, frame.trimRect);
        const qint64 cutBytes = pixelBytes(std::min(rect.width(), cell.width()),
                                           std::min(rect.height(), cell.height()));
        const QSize extent = sourceExtent.value(frame.source);
        const qint64 sourceBytes = std::min(pixelBytes(extent.width(), extent.height()), maxSourceBytes);
        most = std::max(most, cellBytes + cutBytes + 3 * sourceBytes);
    }
    return int(std::clamp<qint64>(ImageUtil::framesInFlightBytes() / most, 1,
                                  Tilewright::FrameJobs::window()));
}

// One frame of the model cut to fit a cell: the exported rectangle of its
// source, centre-cropped to the cell, and its offset in the cell (dx from
// the left, dy from the bottom of a frame file or from the top of a sheet
// cell). Null when the source cannot be loaded (reported) or the rectangle
// is empty.
struct Cut
{
    std::shared_ptr<Image> image;
    int width = 0;
    int height = 0;
    int dx = 0;
    int dy = 0;
    // The source could not be read for want of temporary storage (reported).
    bool noStorage = false;
};

// The record for an export that cannot get temporary storage for its
// images.
void reportNoStorage()
{
    emitError(ImageUtil::tr("Save Error No Temporary Storage"),
              ImageUtil::tr("Could not get temporary storage for the export in ")
                  + Tilewright::FfmpegTool::temporaryLocationName());
}

Cut cutFrame(Tilewright::FreeImageConverter &converter, const Tilewright::ExportFrame &entry,
             const QSize &cell)
{
    Cut cut;
    const QString &source = entry.source;
    const QUrl url(source, QUrl::TolerantMode);
    // A failed open that could not get temporary storage (for the file's
    // bytes or its picture) failed for want of storage, not for the file.
    const unsigned long long storageFailures = Tilewright::Buffer::storageFailures();
    converter.open(url);
    if (!converter.hasFormat()) {
        if (Tilewright::Buffer::storageFailures() != storageFailures) {
            reportNoStorage();
            cut.noStorage = true;
            return cut;
        }
        // A refused file has its own record already.
        if (!converter.refusalReported())
            emitError(ImageUtil::tr("Save Error Load Source Image For Frame "),
                      ImageUtil::tr("Could load source from ") + source);
        return cut;
    }
    const std::shared_ptr<Image> image = converter.getImage();
    if (!image)
        return cut;

    QRect rect = ImageUtil::frameRect(entry.clippingRect, entry.trimRect);
    // A cut larger than its cell shows its middle.
    if (rect.width() > cell.width()) {
        rect.setLeft(rect.left() + rect.width() / 2 - cell.width() / 2);
        rect.setWidth(cell.width());
    }
    if (rect.height() > cell.height()) {
        rect.setTop(rect.top() + rect.height() / 2 - cell.height() / 2);
        rect.setHeight(cell.height());
    }
    if (rect.width() <= 0 || rect.height() <= 0)
        return cut;

    // A frame that shows its whole source is blitted straight from the
    // decoded image; only a part needs a copy of its own.
    cut.image = rect == QRect(0, 0, image->width(), image->height()) ? image : image->copyRect(rect);
    cut.width = rect.width();
    cut.height = rect.height();
    cut.dx = cut.width < cell.width() ? cell.width() / 2 - cut.width / 2 : 0;
    cut.dy = cut.height < cell.height() ? cell.height() / 2 - cut.height / 2 : 0;
    return cut;
}

} // namespace

ImageUtil::ImageUtil(QObject *parent)
    : QObject(parent)
    , m_movieExporter(std::make_unique<Tilewright::MovieExporter>(
          [this](const Tilewright::ExportRequest &request, const QUrl &folder) {
              return writeFrameFiles(request, folder);
          },
          this))
{
}

// The movie export stops its ffmpeg and removes its frames as it goes.
ImageUtil::~ImageUtil() = default;

void ImageUtil::setPalettePassTimeout(int milliseconds)
{
    m_movieExporter->setPalettePassTimeout(milliseconds);
}

QString ImageUtil::firstMissingFrame(const QString &folder, const QString &frameName, int count)
{
    return Tilewright::MovieExporter::firstMissingFrame(folder, frameName, count);
}

void ImageUtil::processAsMovie(QVariant dataToProcess)
{
    processAsMovie(dataToProcess, std::nullopt);
}

void ImageUtil::processAsMovie(QVariant dataToProcess, std::optional<QString> saveFileUrl)
{
    const std::optional<Tilewright::ExportRequest> request =
        Tilewright::ExportRequest::fromPayload(dataToProcess);
    if (!request)
        return;
    m_movieExporter->start(*request, saveFileUrl);
}

void ImageUtil::updateProgress()
{
    m_movieExporter->updateProgress();
}

Tilewright::Buffer ImageUtil::getBufferFromURL(const QUrl &url)
{
    return Tilewright::FileReader::getBufferFromURL(url);
}

long long ImageUtil::readIntoBuffer(const QUrl &url, std::unique_ptr<Tilewright::Buffer> &buffer)
{
    return Tilewright::FileReader::readIntoBuffer(url, buffer);
}

QString ImageUtil::withExtension(const QString &path, const QString &ext)
{
    if (QFileInfo(path).suffix().compare(ext, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + ext;
}

bool ImageUtil::requestMap(const QVariant &payload, QVariantMap &request)
{
    const std::optional<QVariantMap> map = Tilewright::ExportRequest::mapOf(payload);
    if (!map)
        return false;
    request = *map;
    return true;
}

void ImageUtil::setFramesInFlightBytes(qint64 bytes)
{
    g_framesInFlightBytes = std::max<qint64>(bytes, 1);
}

qint64 ImageUtil::framesInFlightBytes()
{
    return g_framesInFlightBytes;
}

QRect ImageUtil::frameRect(const QRect &clip, const QRect &trim)
{
    if (trim.isValid() && (trim.width() < clip.width() || trim.height() < clip.height()))
        return trim;
    return clip;
}

void ImageUtil::processAsFiles(QVariant dateToProcess, std::optional<QUrl> saveFileUrl)
{
    const std::optional<Tilewright::ExportRequest> request =
        Tilewright::ExportRequest::fromPayload(dateToProcess);
    if (!request)
        return;
    writeFrameFiles(*request, saveFileUrl);
}

bool ImageUtil::writeFrameFiles(const Tilewright::ExportRequest &request,
                                const std::optional<QUrl> &saveFileUrl)
{
    const QVector<Tilewright::ExportFrame> &model = request.frames;
    const QSize cell = request.cellSize;
    const QString &frameName = request.frameName;
    const QString &fileExt = request.fileExt;
    const unsigned bitDepth = request.bitDepth;

    const QString folderGiven = saveFileUrl ? saveFileUrl->toString() : request.saveFolderPath;
    const QUrl folderUrl = saveFileUrl ? *saveFileUrl : QUrl::fromUserInput(folderGiven);
    const QString folderPath = QDir::toNativeSeparators(folderUrl.toLocalFile());

    if (!supportedBitDepth(bitDepth)) {
        emitError(QObject::tr("Unsupported Save Bit Depth"),
                  QObject::tr("Could not save ") + folderPath + QObject::tr(" with bit depth ")
                      + QString::number(bitDepth));
        return false;
    }
    // Only an absolute local folder that exists: anything else would resolve
    // against the working directory or the file system's root, or fail once
    // for every frame.
    if (!folderUrl.isLocalFile() || folderPath.isEmpty() || !QDir::isAbsolutePath(folderPath)
        || !QFileInfo(folderPath).isDir()) {
        emitError(tr("Save Error Invalid Folder"), tr("Could not save to folder ") + folderGiven);
        return false;
    }
    // The prefix and the extension name files inside the folder, never
    // another place.
    if (frameName.contains(QLatin1Char('/')) || frameName.contains(QLatin1String(".."))
        || frameName.contains(QChar(0))) {
        emitError(tr("Save Error Invalid Frame Name"),
                  tr("Could not save with frame name ") + frameName);
        return false;
    }
    if (fileExt.contains(QLatin1Char('/')) || fileExt.contains(QChar(0))) {
        emitError(tr("Save Error Invalid File Extension"),
                  tr("Could not save with file extension ") + fileExt);
        return false;
    }
    // The sheet's rule for its size holds for a frame file too.
    if (!supportedImageSize(cell.width(), cell.height())) {
        emitError(tr("Unsupported Cell Size"), tr("Could not save with cell size ")
                                                   + QString::number(cell.width()) + QLatin1Char('x')
                                                   + QString::number(cell.height()));
        return false;
    }
    int first = 0;
    int last = -1;
    if (!frameRange(request, first, last))
        return false;

    // No frame can be composed without storage for a cell image.
    if (!Image(static_cast<unsigned short>(cell.width()), static_cast<unsigned short>(cell.height()),
               Tilewright::Type::RGBA_U8)
             .m_pixels.m_data) {
        reportNoStorage();
        return false;
    }
    const QString prefix = folderPath + QDir::separator() + frameName;
    // Frames are composed, encoded and written into temporary files beside
    // their targets on the thread pool, each job with a converter (fresh for
    // this export, so sources edited since the last one are read again) and a
    // cell image of its own. Here, in frame order, their records are
    // reported and each file is renamed onto its target. The first frame
    // that fails ends the export: no later frame is put in place, and the
    // temporary files written ahead are removed. Only as many frames are
    // worked on at once as fit framesInFlightBytes(): a frame written ahead
    // holds no picture, only its temporary file. A job takes the converter
    // that holds its source when one is free; a converter lets go of its
    // picture when the job has another source, and after the last frame of
    // its source, so that the converters kept between jobs hold no more
    // than the frames they count for.
    struct Written
    {
        std::unique_ptr<QSaveFile> file;
        QUrl target;
        // No temporary storage: for the source (cutFrame reported it) or
        // for the cell image (not reported yet).
        bool noStorage = false;
        bool cellWithoutStorage = false;
    };
    // The last frame of each source.
    QHash<QString, int> lastOfSource;
    for (int i = first; i <= last; ++i)
        lastOfSource.insert(model.at(i).source, i);
    const bool keepCells = qint64(cell.width()) * cell.height() * 4 <= keptCellBytes;

    Tilewright::Leases<Tilewright::FreeImageConverter> converters;
    Tilewright::Leases<CellImage> cells;
    QThread *const here = QThread::currentThread();
    bool written = true;
    Tilewright::FrameJobs::runWithin(
        last - first + 1, frameFilesInFlight(request, first, last),
        [&](int n) {
            Written result;
            const Tilewright::ExportFrame &entry = model.at(first + n);
            const QUrl sourceUrl(entry.source, QUrl::TolerantMode);
            const auto converter = converters.take(
                [&sourceUrl](const Tilewright::FreeImageConverter &c) { return c.holds(sourceUrl); });
            if (!converter->holds(sourceUrl))
                converter->forget();
            Cut cut = cutFrame(*converter, entry, cell);
            if (cut.noStorage) {
                result.noStorage = true;
                return result;
            }
            const auto lease = cells.take();
            // New, a cell's pixels are all zero (transparent black); used
            // before, it is cleared again.
            if (!lease->image)
                lease->image = std::make_unique<Image>(static_cast<unsigned short>(cell.width()),
                                                       static_cast<unsigned short>(cell.height()),
                                                       Tilewright::Type::RGBA_U8);
            else
                lease->image->clear();
            Image &frame = *lease->image;
            if (!frame.m_pixels.m_data) {
                lease->image.reset();
                result.noStorage = result.cellWithoutStorage = true;
                return result;
            }
            // The image is bottom-up: a frame file keeps dy rows below the
            // cut (a sheet cell keeps them above it), so the two differ by a
            // row when the cell and the cut differ by an odd height. Frame
            // files already written, and whatever reads them, rely on it.
            if (cut.image)
                frame.blitRect(static_cast<unsigned short>(cut.dx), static_cast<unsigned short>(cut.dy),
                               *cut.image);
            // The source is let go of once its last frame is composed, after
            // the cut, so that its storage is kept for the next decode when
            // small.
            cut.image.reset();
            if (lastOfSource.value(entry.source) == first + n)
                converter->forget();
            result.target = QUrl::fromLocalFile(prefix + QString::number(n) + QLatin1Char('.') + fileExt);
            result.file = converter->writeAsideStored(result.target, frame, bitDepth);
            if (!keepCells)
                lease->image.reset();
            // Renamed or removed on this export's thread.
            if (result.file)
                result.file->moveToThread(here);
            return result;
        },
        [&written](int, Written &&result) {
            // The first failed write ends the export: its record is the one
            // the user sees, not one more for every frame after it.
            if (result.noStorage) {
                if (result.cellWithoutStorage)
                    reportNoStorage();
                written = false;
                return false;
            }
            written = result.file && stillImageConverter()->place(*result.file, result.target);
            return written;
        },
        [](int, Written &&result) {
            if (result.file)
                result.file->cancelWriting();
        });
    return written;
}

void ImageUtil::processAsSheet(QVariant dateToProcess, std::optional<QString> saveFilePath)
{
    const std::optional<Tilewright::ExportRequest> request =
        Tilewright::ExportRequest::fromPayload(dateToProcess);
    if (!request)
        return;

    const QVector<Tilewright::ExportFrame> &model = request->frames;
    const QSize canvas = request->canvasSize;
    const int columns = request->columns;
    const QSize cell = request->cellSize;
    const QString &fileExt = request->fileExt;
    const unsigned bitDepth = request->bitDepth;
    const QSize padding = request->sheetPadding;
    if (request->exportFileName)
        saveFilePath = request->exportFileName;

    if (!supportedBitDepth(bitDepth)) {
        emitError(QObject::tr("Unsupported Save Bit Depth"),
                  QObject::tr("Could not save with bit depth ") + QString::number(bitDepth));
        return;
    }
    if (columns < 1) {
        emitError(tr("Unsupported Sheet Columns"),
                  tr("Could not save with columns ") + QString::number(columns));
        return;
    }
    int first = 0;
    int last = -1;
    if (!frameRange(*request, first, last))
        return;
    // Sides are 16-bit and the pixels must fit one mapping.
    const qint64 sheetW = qint64(std::max(canvas.width(), 0)) + padding.width();
    const qint64 sheetH = qint64(std::max(canvas.height(), 0)) + padding.height();
    if (!supportedImageSize(sheetW, sheetH)) {
        emitError(tr("Unsupported Sheet Size"), tr("Could not save with sheet size ")
                                                    + QString::number(sheetW) + QLatin1Char('x')
                                                    + QString::number(sheetH));
        return;
    }

    QString path;
    if (saveFilePath) {
        path = *saveFilePath;
        // A given file is an absolute path, like the file export's folder.
        if (!path.isEmpty() && !QDir::isAbsolutePath(path)) {
            emitError(tr("Save Error Invalid File Name"), tr("Could not save to file ") + path);
            return;
        }
    } else {
        const QString filter = fileExt.toUpper() + QStringLiteral(" ( *.") + fileExt.toLower()
                               + QLatin1Char(')');
        path = Tilewright::getTW()->getSaveFileNameFromDialog(
            filter, Tilewright::V1::TW::tr("UntitledAnimation"));
        if (path.isEmpty())
            return;
    }
    if (!path.isEmpty())
        path = withExtension(path, fileExt);

    Image sheet(static_cast<unsigned short>(sheetW), static_cast<unsigned short>(sheetH),
                Tilewright::Type::RGBA_U8); // all zero: transparent black
    if (!sheet.m_pixels.m_data) {
        reportNoStorage();
        return;
    }

    // Frames are decoded and cut on the thread pool, each job with a
    // converter of its own (fresh for this export, so sources edited since
    // the last one are read again), and blitted in frame order here. Only
    // as many frames are decoded ahead as fit framesInFlightBytes(), each counted
    // at the cell's size (all the request tells before a source is decoded):
    // every one held comes on top of the sheet. The converters, with the
    // last picture each decoded, go before the sheet is written.
    const qint64 cellBytes = qint64(std::max(cell.width(), 1)) * std::max(cell.height(), 1) * 4;
    const int ahead = int(std::clamp<qint64>(framesInFlightBytes() / cellBytes, 1,
                                             Tilewright::FrameJobs::window()));
    int col = 0;
    bool noStorage = false;
    {
        Tilewright::Leases<Tilewright::FreeImageConverter> converters;
        Tilewright::FrameJobs::runWithin(
            last - first + 1, ahead,
            [&](int k) {
                const auto converter = converters.take();
                return cutFrame(*converter, model.at(first + k), cell);
            },
            [&](int k, const Cut &cut) {
                if (cut.noStorage) {
                    noStorage = true;
                    return false;
                }
                const int row = k / columns;
                if (cut.image) {
                    const qint64 x = qint64(col) * cell.width() + cut.dx;
                    const qint64 y = sheetH - (qint64(row) * cell.height() + cut.dy) - cut.height;
                    // A frame outside the sheet (more frames than cells) is not drawn.
                    if (x >= 0 && y >= 0 && x + cut.width <= sheetW && y + cut.height <= sheetH)
                        sheet.blitRect(static_cast<unsigned short>(x),
                                       static_cast<unsigned short>(y), *cut.image);
                }
                col = col >= columns - 1 ? 0 : col + 1;
                return true;
            });
    }
    if (noStorage)
        return;

    if (path.isEmpty())
        return;
    // Written from its own storage, in the order it is stored: the same file
    // as the sheet's swapRnB and write, without a copy of the sheet.
    stillImageConverter()->writeStored(QUrl::fromLocalFile(path), sheet, bitDepth);
}
