// twbench flatframes / loads: the peak-memory comparisons' inputs (very
// large frames of one colour, written as PNGs that take little room on disk)
// and loads of many files at once through the image provider.
#include "benchop.h"
#include "benchutil.h"

#include "views/imageprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QUrl>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int usageError(const char *usage)
{
    std::fprintf(stderr, "usage: twbench %s\n", usage);
    return 2;
}

void put32(std::vector<unsigned char> &out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// Appends one PNG chunk (length, type, data, check sum) to file.
bool writeChunk(QFile &file, const char *type, const unsigned char *data, size_t length)
{
    std::vector<unsigned char> head;
    put32(head, static_cast<unsigned long>(length));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (length > 0)
        crc = crc32(crc, data, static_cast<uInt>(length));
    std::vector<unsigned char> tail;
    put32(tail, crc);
    return file.write(reinterpret_cast<const char *>(head.data()), qint64(head.size())) == qint64(head.size())
           && (length == 0 || file.write(reinterpret_cast<const char *>(data), qint64(length)) == qint64(length))
           && file.write(reinterpret_cast<const char *>(tail.data()), 4) == 4;
}

// A size x size RGBA PNG of one colour, its rows deflated as they are made:
// nothing of the picture is held in memory.
bool writeFlatPng(const QString &path, int size, const unsigned char rgba[4])
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file.write(reinterpret_cast<const char *>(signature), 8);
    std::vector<unsigned char> header;
    put32(header, unsigned(size));
    put32(header, unsigned(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no interlace
    if (!writeChunk(file, "IHDR", header.data(), header.size()))
        return false;

    std::vector<unsigned char> row(size_t(size) * 4 + 1);
    row[0] = 0; // no filter
    for (int x = 0; x < size; ++x)
        std::memcpy(&row[1 + size_t(x) * 4], rgba, 4);
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    std::vector<unsigned char> out(1 << 20);
    bool ok = true;
    for (int y = 0; y < size && ok; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            const size_t produced = out.size() - stream.avail_out;
            if (produced > 0)
                ok = ok && writeChunk(file, "IDAT", out.data(), produced);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
    }
    deflateEnd(&stream);
    return ok && writeChunk(file, "IEND", nullptr, 0) && file.flush();
}

} // namespace

// COUNT frames of SIZE x SIZE pixels named f000.png, f001.png, ... in DIR,
// all of one half-transparent colour: decoded, each holds SIZE x SIZE x 4
// bytes; on disk, a few hundred KiB at SIZE 16384.
TW_BENCH_OP("flatframes", "DIR COUNT SIZE", [](const QStringList &args) -> int {
    if (args.size() != 3)
        return usageError("flatframes DIR COUNT SIZE");
    const int count = args[1].toInt();
    const int size = args[2].toInt();
    if (count < 1 || size < 1 || size > 65535 || !QDir().mkpath(args[0]))
        return usageError("flatframes DIR COUNT SIZE");
    const QString first = QStringLiteral("%1/f000.png").arg(args[0]);
    static const unsigned char colour[4] = {200, 60, 30, 200};
    if (!writeFlatPng(first, size, colour)) {
        std::fprintf(stderr, "twbench: cannot write %s\n", qPrintable(first));
        return 1;
    }
    for (int i = 1; i < count; ++i) {
        const QString path = QStringLiteral("%1/f%2.png").arg(args[0]).arg(i, 3, 10, QLatin1Char('0'));
        QFile::remove(path);
        if (!QFile::copy(first, path)) {
            std::fprintf(stderr, "twbench: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
});

// Every FILE loaded at once on the thread pool through the image provider,
// as the grid's tiles load pasted or imported rows; prints how many gave a
// picture and how many error records were raised.
TW_BENCH_OP("loads", "FILE...", [](const QStringList &args) -> int {
    if (args.isEmpty())
        return usageError("loads FILE...");
    int errors = 0;
    BenchUtil::countErrors(errors);
    auto *provider = Tilewright::getImageProvider();
    QList<QFuture<QImage>> loads;
    for (const QString &file : args)
        loads << provider->requestImageAsync(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(),
                                             QSize(-1, -1));
    int pictures = 0;
    for (QFuture<QImage> &load : loads) {
        load.waitForFinished();
        // The provider's failure image is 8 x 8 alpha.
        if (load.result().format() != QImage::Format_Alpha8)
            ++pictures;
    }
    QCoreApplication::processEvents();
    std::printf("%d loaded, %d records\n", pictures, errors);
    return 0;
});
