// twbench pnginfo FILE...: what a PNG file is made of, to tell why two
// encoders give files of different sizes for the same pixels: its size, the
// header (size, bit depth, colour type, interlace), the chunks it holds, the
// zlib level its stream claims and how many rows use each row filter.
#include "benchop.h"

#include "formats/imageheadercheck.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

using Tilewright::ImageHeaderCheck;

quint32 bigEndian(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

int describe(const QString &path)
{
    // Only a regular file of a sane size, as the program reads: a named pipe
    // would block the read for ever.
    QFile file;
    const ImageHeaderCheck::Verdict verdict = ImageHeaderCheck::openRegularFile(path, file);
    if (verdict != ImageHeaderCheck::Verdict::Plausible) {
        std::fprintf(stderr, "twbench: %s\n", qPrintable(ImageHeaderCheck::description(verdict, path, QString())));
        return 1;
    }
    const QByteArray data = file.readAll();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    if (data.size() < 8 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0) {
        std::fprintf(stderr, "twbench: %s is not a PNG file\n", qPrintable(path));
        return 1;
    }
    QMap<QByteArray, int> chunks;
    QList<QByteArray> order;
    QByteArray idat;
    quint32 width = 0, height = 0;
    int depth = 0, colour = -1, interlace = 0;
    for (qsizetype pos = 8; pos + 12 <= data.size();) {
        const quint32 length = bigEndian(bytes + pos);
        const QByteArray type = data.mid(pos + 4, 4);
        if (pos + 12 + qsizetype(length) > data.size())
            break;
        const uchar *body = bytes + pos + 8;
        if (type == "IHDR" && length >= 13) {
            width = bigEndian(body);
            height = bigEndian(body + 4);
            depth = body[8];
            colour = body[9];
            interlace = body[12];
        } else if (type == "IDAT") {
            idat.append(reinterpret_cast<const char *>(body), int(length));
        }
        if (!chunks.contains(type))
            order << type;
        ++chunks[type];
        pos += 12 + qsizetype(length);
    }

    // Row filters: the first byte of every row of the inflated stream (not
    // interlaced pictures, whose passes have rows of their own). Deflate
    // packs at most about 1032 bytes into one: a row longer than the stream
    // could hold is never read, nor a row past the stream's end.
    QMap<int, int> filters;
    quint32 rows = 0;
    int level = -1;
    if (idat.size() >= 2)
        level = (uchar(idat[1]) >> 6) & 3;
    const int channels = colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1;
    const qint64 stride = 1 + (qint64(width) * channels * depth + 7) / 8;
    const qint64 inflatedAtMost = 1032 * qint64(idat.size()) + 1032;
    const bool rowsRead = interlace == 0 && width > 0 && height > 0 && stride <= inflatedAtMost
                          && stride < std::numeric_limits<int>::max();
    if (rowsRead) {
        QByteArray row(int(stride), Qt::Uninitialized);
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = reinterpret_cast<Bytef *>(idat.data());
        stream.avail_in = uInt(idat.size());
        for (; rows < height; ++rows) {
            stream.next_out = reinterpret_cast<Bytef *>(row.data());
            stream.avail_out = uInt(stride);
            const int rc = inflate(&stream, Z_SYNC_FLUSH);
            // A row cut short: the stream has ended or is broken.
            if (stream.avail_out != 0)
                break;
            ++filters[uchar(row[0])];
            if (rc != Z_OK) {
                ++rows;
                break;
            }
        }
        inflateEnd(&stream);
    }

    static const char *const levels[] = {"fastest", "fast", "default", "maximum"};
    static const char *const filterNames[] = {"none", "sub", "up", "average", "paeth"};
    std::printf("%s: %lld bytes, %ux%u, %d-bit, colour type %d, %s\n",
                qPrintable(QFileInfo(path).fileName()), qlonglong(data.size()), width, height, depth,
                colour, interlace ? "interlaced" : "not interlaced");
    std::printf("  chunks:");
    for (const QByteArray &type : order)
        std::printf(" %s x%d", type.constData(), chunks.value(type));
    std::printf("\n  zlib level class: %s\n  row filters:", level >= 0 ? levels[level] : "?");
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        std::printf(" %s %d", it.key() < 5 ? filterNames[it.key()] : "?", it.value());
    std::printf("\n");
    if (interlace == 0 && width > 0 && height > 0 && !rowsRead) {
        std::fprintf(stderr, "twbench: %s: a row of %lld bytes is longer than its picture data could hold\n",
                     qPrintable(path), stride);
        return 1;
    }
    if (rowsRead && rows < height) {
        std::fprintf(stderr, "twbench: %s: its picture data holds %u of its %u rows\n", qPrintable(path), rows,
                     height);
        return 1;
    }
    return 0;
}

} // namespace

TW_BENCH_OP("pnginfo", "FILE...", [](const QStringList &args) -> int {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: twbench pnginfo FILE...\n");
        return 2;
    }
    int status = 0;
    for (const QString &path : args)
        status |= describe(path);
    std::fflush(stdout);
    return status;
});
