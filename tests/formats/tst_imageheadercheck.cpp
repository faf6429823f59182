#include "formats/freeimageconverter.h"
#include "formats/imageheadercheck.h"
#include "image/buffer.h"
#include "image/image.h"
#include "../common/bitfieldsbmp.h"
#include "../common/errorrecords.h"
#include "../common/processio.h"

#include <FreeImage.h>
#include <QtConcurrent>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tilewright;

// Files that would make FreeImage crash, block, allocate for a picture the
// file cannot hold or hand back pixels it never read are refused before the
// decode, each with one error record naming the file; good files still open.
namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray le16(unsigned v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}

QByteArray le32(quint32 v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// One PNG chunk; declared overrides the length field.
QByteArray chunk(const char *type, const QByteArray &data, qint64 declared = -1)
{
    const QByteArray body = QByteArray(type) + data;
    return be32(declared < 0 ? quint32(data.size()) : quint32(declared)) + body + be32(crc32(body));
}

QByteArray ihdr(quint32 width, quint32 height, int depth, int colourType)
{
    QByteArray d = be32(width) + be32(height);
    d += char(depth);
    d += char(colourType);
    d += QByteArray(3, 0);
    return chunk("IHDR", d);
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A zlib stream of count zero bytes.
QByteArray deflatedZeros(int count)
{
    return qCompress(QByteArray(count, 0), 9).mid(4);
}

QByteArray png(quint32 width, quint32 height, int depth, int colourType, const QByteArray &idat)
{
    return kPngSignature + ihdr(width, height, depth, colourType) + chunk("IDAT", idat)
           + chunk("IEND", QByteArray());
}

// Uncompressed BMP header (BITMAPINFOHEADER) for width x height at 24 bits,
// followed by dataBytes bytes.
QByteArray bmp(qint32 width, qint32 height, int dataBytes)
{
    QByteArray b("BM");
    b += le32(quint32(54 + dataBytes)) + le32(0) + le32(54);
    b += le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(24) + le32(0)
         + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return b + QByteArray(dataBytes, char(0x40));
}

// A TARGA header; the caller appends map and pixels.
QByteArray tgaHeader(int imageType, int width, int height, int pixelBits, int mapType = 0,
                     int mapLength = 0, int mapBits = 0)
{
    QByteArray h(18, 0);
    h[1] = char(mapType);
    h[2] = char(imageType);
    h[5] = char(mapLength & 0xFF);
    h[6] = char(mapLength >> 8);
    h[7] = char(mapBits);
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(pixelBits);
    h[17] = char(pixelBits == 32 ? 8 : 0);
    return h;
}

// Byte arrays (from a fuzz run) that crashed FreeImage's TARGA reader.
QByteArray seed(int i)
{
    static const char *const seeds[] = {
        "02000a96b9070008e39ffd2b07000b00100001b1d57628c0b2b8203e541746d82968a69a0180a4a4a9ea58"
        "1044b595dc17db31b345b500bc8c6d937c6f1b0c579045",
        "0000091eb1000018fb0672b6020026000830d9d0615e65349f396b77b7b655fd6dfd58b8294f4b01dda5cc"
        "fc00a4e2a7ecf865395add7dab",
        "00000aeb9f0700189d675305050017001020236b9fd8d017e8140096c385110541a5f829fada03b1d9304a"
        "befc30fb95eec9da573713b969c9d7179b",
        "0100091fc5050010ee7bdb2502002000083022688c215f6780476e54fa5f8ed9aad80ab73b426baece0e31"
        "7b11ff901e99dc84286d90ed5942b579b227bfe885e3c24def14",
        "02000a733d0000081b14ae4c1d00060010307517f869cbb60b71c907db0769f49c62a60696d114b28c2095"
        "0a091a3e3d6029cc0cd02378422b38785c67ad36cb9cfe25",
    };
    return QByteArray::fromHex(seeds[i]);
}

// A PBM, PGM or PPM: the header text, then the samples.
QByteArray pnm(const char *header, const QByteArray &samples)
{
    return QByteArray(header) + samples;
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A bitmap whose pixels come in runs and single colours, so that a
// run-length encoder writes both kinds of packet, some across rows.
FIBITMAP *patterned(int bpp, int width, int height)
{
    FIBITMAP *bitmap = FreeImage_Allocate(width, height, bpp);
    if (bpp == 8) {
        RGBQUAD *palette = FreeImage_GetPalette(bitmap);
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    }
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE *line = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c)
                line[x * bytes + c] = BYTE(x < width / 2 ? 10 * c + (y % 3) : (x * 31 + y * 17 + c * 5));
    }
    return bitmap;
}

} // namespace

class TestImageHeaderCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Opens a good file first, then file, with the converter: nothing may
    // come of file, the earlier image stays, and exactly one record of title
    // names it (no record for an empty title).
    void expectRefused(const QString &file, const QString &title)
    {
        const QString good = path("good.png");
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 255));
        QVERIFY(picture.save(good, "png"));

        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(good));
        QVERIFY(converter.hasFormat());
        const auto previous = converter.getImage();

        ErrorSinkRecorder errors;
        converter.open(QUrl::fromLocalFile(file));
        QVERIFY2(!converter.hasFormat(), "the file was decoded");
        QCOMPARE(converter.getImage().get(), previous.get());
        if (title.isEmpty()) {
            QCOMPARE(errors.count(), 0);
            return;
        }
        QCOMPARE(errors.count(), 1);
        const QVariantMap record = errors.at(0);
        QCOMPARE(record.value("title").toString(), title);
        const QString description = record.value("description").toString();
        QVERIFY2(description.startsWith("Could not open " + QDir::toNativeSeparators(file)),
                 qPrintable(description));
    }

private slots:
    void initTestCase()
    {
        FreeImage_Initialise(FALSE);
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() { FreeImage_DeInitialise(); }

    void refused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");

        const QString damaged = "Open Error Damaged File";
        const QString tooLarge = "Open Error Image Too Large";
        for (int i = 0; i < 5; ++i)
            QTest::addRow("TGA crash seed %d", i + 1) << QString("seed%1.bin").arg(i + 1) << seed(i) << damaged;

        const QByteArray tiny = deflatedZeros(64);
        QTest::newRow("PNG 65535 x 65535 in a few bytes")
            << "huge.png" << png(65535, 65535, 8, 6, tiny) << tooLarge;
        QTest::newRow("PNG 16000 x 16000 in a few bytes")
            << "large.png" << png(16000, 16000, 8, 6, tiny) << damaged;
        QTest::newRow("PNG 70000 wide") << "wide.png" << png(70000, 1, 8, 6, tiny) << tooLarge;
        // 16400 x 16400 one-bit pixels compress into a plausible file but
        // exceed the pixel budget.
        QTest::newRow("PNG over the pixel budget")
            << "budget.png" << png(16400, 16400, 1, 0, deflatedZeros(16400 * (1 + 2050))) << tooLarge;
        const QByteArray pastEnd = kPngSignature + ihdr(1, 1, 8, 0)
                                   + chunk("tEXt", QByteArray("Comment\0x", 9), 0x3FFFFFF0).left(20);
        QTest::newRow("PNG chunk past the end") << "text.png" << pastEnd << damaged;
        // The decoder fails on a chunk type that is not four letters.
        QTest::newRow("PNG chunk type not letters")
            << "type.png"
            << kPngSignature + ihdr(8, 8, 8, 6) + chunk("IDAT", deflatedZeros(8 * 33))
                   + chunk("t\x01Xt", QByteArray("x")) + chunk("IEND", QByteArray())
            << damaged;
        QTest::newRow("PNG without IEND, chunk cut short")
            << "cut.png" << (png(8, 8, 8, 6, deflatedZeros(8 * 33)).chopped(6)) << damaged;

        QTest::newRow("BMP 30000 x 30000 in 70 bytes") << "big.bmp" << bmp(30000, 30000, 16) << tooLarge;
        QTest::newRow("BMP 8000 x 8000 in 70 bytes") << "short.bmp" << bmp(8000, 8000, 16) << damaged;
        QTest::newRow("BMP last row missing") << "row.bmp" << bmp(4, 4, 36) << damaged;

        QTest::newRow("TGA raw cut short")
            << "raw.tga" << tgaHeader(2, 64, 64, 32) + QByteArray(100, char(0x7F)) << damaged;
        QByteArray rle = tgaHeader(10, 64, 64, 24);
        for (int i = 0; i < 8; ++i)
            rle += QByteArray("\xFF\x10\x20\x30", 4); // 8 runs of 128 pixels: a quarter
        QTest::newRow("TGA run-length cut short") << "rle.tga" << rle << damaged;
        QByteArray over = tgaHeader(10, 4, 4, 24);
        over += QByteArray("\x8E\x10\x20\x30", 4); // 15 pixels
        over += QByteArray("\x81\x40\x50\x60", 4); // 2 more: one past the picture
        over += QByteArray(64, 0);
        QTest::newRow("TGA run past the picture") << "over.tga" << over << damaged;
        QTest::newRow("TGA colour-mapped without a map")
            << "nomap.tga" << tgaHeader(1, 4, 4, 8) + QByteArray(16, 1) << damaged;

        // A fuzz finding: 27655 x 666 grey pixels claimed by 41 bytes.
        QTest::newRow("PGM 27655 x 666 in 41 bytes")
            << "huge.pgm"
            << QByteArray::fromHex("50350a0a2032373635350a3636360a36" "89504e470d0a2e000000282832282121"
                                   "21211a000000121a12")
            << damaged;
        QTest::newRow("PGM 568 x 25566 after a stray byte in 131 bytes")
            << "stray.pgm" << pnm("P5P568 \n\n25566\n6\n", QByteArray(112, char(0x8D))) << damaged;
        // Fuzz findings: digits that overflow FreeImage's reading of the
        // width, which then claims 440285400 x 8 and 1122865949 x 5 pixels
        // (a reading of the header by hand saw a height of 0 in the first).
        QTest::newRow("PPM with an overflowing width")
            << "overflow.ppm"
            << QByteArray::fromHex("5036780a32323232323232323232323232323232323232323434343434343434"
                                   "3434343434343434343536d9c9f2f2f2f2f2f2f2f2f2f2f2f2ddbbe408a07119"
                                   "c81140e52a29912380ca4d4b23470095bb7b311902f2f2f2f2f2f2f2f2f2f2f2"
                                   "f2f2f2f2f2f2f200e0c4ead10d4e30f2f2f2f2f2f2f2f2f2f20e0dcccc32cc00"
                                   "ff0000f7ff0000ff50350a3820360a3235350a363636362f2f2f87ff00000000"
                                   "00002069696969696969696969696969696969696969696969696969690000ff"
                                   "44ae426082696969696969696969696969696969696969696969696969696969"
                                   "6969696969696969696969696d69696969696969696969696969696969696969"
                                   "6969696969696969696969696969696969266969696969696969696969696969"
                                   "690000001212204b2812")
            << tooLarge;
        QTest::newRow("PPM with an overflowing width after stray bytes")
            << "overflow2.ppm"
            << QByteArray::fromHex("50360affffffffffff3535353535353535353535353535353535353535353535"
                                   "3535353535353535353535353535353535353535353535353030303030303030"
                                   "3138363839383335323323ffffffffffffff50350a3232325a")
            << tooLarge;
        QTest::newRow("PPM one byte short")
            << "short.ppm" << pnm("P6\n4 4\n255\n", QByteArray(47, 'x')) << damaged;
        QTest::newRow("PGM of 16-bit samples, one short")
            << "deep.pgm" << pnm("P5 4 4 65535\n", QByteArray(31, 'x')) << damaged;
        QTest::newRow("PBM packed rows, one byte short")
            << "short.pbm" << pnm("P4\n# a comment\n9 2\n", QByteArray(3, 0x55)) << damaged;
        QTest::newRow("PGM text of 1000 x 1000 in a few bytes")
            << "text.pgm" << pnm("P2\n1000 1000\n255\n", QByteArray("1 2 3 4\n")) << damaged;
        QTest::newRow("PPM 70000 wide")
            << "wide.ppm" << pnm("P6\n70000 1\n255\n", QByteArray(210000, 'x')) << tooLarge;
    }

    void refused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const QString file = path(fileName);
        QVERIFY(writeAll(file, bytes));
        expectRefused(file, title);

        // The refusal comes from the header pass, before any decode: the
        // converter's size check after the decode would come too late.
        FIMEMORY *stream = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(bytes.data()),
                                                DWORD(bytes.size()));
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
        FreeImage_CloseMemory(stream);
        if (format != FIF_UNKNOWN) {
            const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
            const ImageHeaderCheck check(format, data, bytes.size());
            QVERIFY2(!check.plausible(), "refused only after the decode");
        }
    }

    // Inputs the fuzz target found (data/fuzz) are refused; the picture
    // they came from still opens.
    void fuzzFindings_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("opens");
        QTest::newRow("PSD it came from") << "picture.psd" << true;
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("PSD crash %d", i) << QString("psd-crash%1.psd").arg(i) << false;
    }
    void fuzzFindings()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, opens);
        const QString file = QStringLiteral(TW_TEST_SOURCE_DIR "/data/fuzz/") + fileName;
        QVERIFY(QFileInfo(file).isFile());
        if (!opens) {
            expectRefused(file, "Open Error Damaged File");
            return;
        }
        ErrorSinkRecorder errors;
        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(file));
        QVERIFY(converter.hasFormat());
        QCOMPARE(converter.getImage()->width(), 8);
        QCOMPARE(errors.count(), 0);
    }

    // Run-length TARGAs are decoded through their expanded form: the same
    // pixels as the uncompressed file of the same picture, with no record.
    void runLengthTarga_data()
    {
        QTest::addColumn<int>("bpp");
        QTest::newRow("palette") << 8;
        QTest::newRow("24 bits") << 24;
        QTest::newRow("32 bits") << 32;
    }
    void runLengthTarga()
    {
        QFETCH(int, bpp);
        FIBITMAP *bitmap = patterned(bpp, 37, 23);
        const QString raw = path(QString("raw%1.tga").arg(bpp));
        const QString rle = path(QString("rle%1.tga").arg(bpp));
        QVERIFY(FreeImage_Save(FIF_TARGA, bitmap, raw.toUtf8().constData(), TARGA_DEFAULT));
        QVERIFY(FreeImage_Save(FIF_TARGA, bitmap, rle.toUtf8().constData(), TARGA_SAVE_RLE));
        FreeImage_Unload(bitmap);
        QVERIFY(QFileInfo(rle).size() < QFileInfo(raw).size());

        ErrorSinkRecorder errors;
        FreeImageConverter plain;
        plain.open(QUrl::fromLocalFile(raw));
        FreeImageConverter expanded;
        expanded.open(QUrl::fromLocalFile(rle));
        QCOMPARE(errors.count(), 0);
        QVERIFY(plain.hasFormat());
        QVERIFY(expanded.hasFormat());
        const Image &a = *plain.getImage();
        const Image &b = *expanded.getImage();
        QCOMPARE(b.m_type, a.m_type);
        QCOMPARE(b.m_sourceType, a.m_sourceType);
        QCOMPARE(b.width(), 37);
        QCOMPARE(b.height(), 23);
        QVERIFY(a == b);
    }

    // Small good files of each checked format open without a record.
    void plausible_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG 8 x 8") << "ok.png" << png(8, 8, 8, 6, deflatedZeros(8 * 33));
        QTest::newRow("PNG 4096 x 4096 of zeros")
            << "zeros.png" << png(4096, 4096, 1, 0, deflatedZeros(4096 * 513));
        QTest::newRow("BMP 4 x 4") << "ok.bmp" << bmp(4, 4, 48);
        QTest::newRow("BMP 5 x 4, last row unpadded") << "unpadded.bmp" << bmp(5, 4, 16 * 3 + 15);
        QTest::newRow("BMP 70 x 50, version 5 header, bit fields with alpha")
            << "bitfields.bmp" << bitFieldsBmp(70, 50);
        QTest::newRow("TGA raw 4 x 4") << "ok.tga" << tgaHeader(2, 4, 4, 24) + QByteArray(48, 9);
        QTest::newRow("PPM 4 x 4") << "ok.ppm" << pnm("P6\n4 4\n255\n", QByteArray(48, 'x'));
        QTest::newRow("PGM 4 x 4 of 16-bit samples")
            << "ok.pgm" << pnm("P5 4 4 65535\n", QByteArray(32, 'x'));
        QTest::newRow("PBM 9 x 2 packed")
            << "ok.pbm" << pnm("P4\n# a comment\n9 2\n", QByteArray(4, 0x55));
        QTest::newRow("PGM text 2 x 2") << "text.pgm" << pnm("P2\n2 2\n255\n", "0 64\n128 255\n");
        QTest::newRow("PBM text 3 x 1") << "text.pbm" << pnm("P1\n3 1\n", "0 1 0\n");
    }
    void plausible()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        const QString file = path(fileName);
        QVERIFY(writeAll(file, bytes));
        ErrorSinkRecorder errors;
        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(file));
        QVERIFY(converter.hasFormat());
        QCOMPARE(errors.count(), 0);

        // The header pass itself finds nothing to refuse.
        FIMEMORY *stream = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(bytes.data()),
                                                DWORD(bytes.size()));
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
        FreeImage_CloseMemory(stream);
        QVERIFY(format != FIF_UNKNOWN);
        const ImageHeaderCheck check(format, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                     bytes.size());
        QVERIFY2(check.plausible(), qPrintable(check.reason()));
    }

    // A named pipe opens at once as a refusal, not a read that waits for a
    // writer for ever; so do a device and a folder.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QString file = path(kind + ".png");
        if (kind == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(file));
        else
            file = "/dev/zero";

        FreeImageConverter converter;
        ErrorSinkRecorder errors;
        QFuture<void> opened = QtConcurrent::run([&converter, file] {
            converter.open(QUrl::fromLocalFile(file));
        });
        QDeadlineTimer deadline(20000);
        while (!opened.isFinished() && !deadline.hasExpired())
            QThread::msleep(10);
        const bool finished = opened.isFinished();
        if (!finished) {
            // Give the blocked open its writer and its end of file.
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            opened.waitForFinished();
        }
        QVERIFY2(finished, "the open waited on a named pipe");
        QCoreApplication::processEvents();
        QVERIFY(!converter.hasFormat());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).value("title").toString(),
                 QString("Open Error Not A File"));
    }

    // A file above the size limit is refused before it is read.
    void fileTooLarge()
    {
        const QString file = path("sparse.png");
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.write(kPngSignature) == 8);
        QVERIFY(sparse.resize(ImageHeaderCheck::kMaxFileBytes + 1));
        sparse.close();
        expectRefused(file, "Open Error File Too Large");
    }

    // A file of 1 GiB (sparse: its tail a hole of zeros) that is no picture,
    // or whose first bytes refuse it, is refused with the record it always
    // had, having read no more than its first bytes; a PNG that goes on past
    // its IEND is decoded from the bytes up to it.
    void largeFileReadAsNeeded_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("head"); // the first bytes; zeros up to 1 GiB follow
        QTest::addColumn<QString>("title");   // of the one record; "" for none
        QTest::addColumn<bool>("opens");

        const QString damaged = "Open Error Damaged File";
        const QString tooLarge = "Open Error Image Too Large";
        QTest::newRow("zeros named .png") << "zeros.png" << QByteArray() << QString() << false;
        // The first chunk after IHDR has a type of zeros.
        QTest::newRow("PNG header, then zeros")
            << "header.png" << kPngSignature + ihdr(1, 1, 8, 6) << damaged << false;
        QTest::newRow("PNG of 16384 x 16384 in its first bytes")
            << "claims.png" << kPngSignature + ihdr(16384, 16384, 8, 6) + chunk("IDAT", deflatedZeros(64))
            << damaged << false;
        QTest::newRow("PNG 70000 wide") << "wide.png" << kPngSignature + ihdr(70000, 1, 8, 6) << tooLarge
                                        << false;
        QTest::newRow("BMP 30000 x 30000") << "big.bmp" << bmp(30000, 30000, 16) << tooLarge << false;
        QTest::newRow("TGA 65535 x 65535")
            << "big.tga" << tgaHeader(2, 65535, 65535, 32) + QByteArray(64, 1) << tooLarge << false;
        QTest::newRow("PNG with 1 GiB after its IEND")
            << "tail.png" << png(8, 8, 8, 6, deflatedZeros(8 * 33)) << QString() << true;
    }
    void largeFileReadAsNeeded()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, head);
        QFETCH(QString, title);
        QFETCH(bool, opens);
        const QString file = path(fileName);
        {
            QFile sparse(file);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.write(head) == head.size());
            QVERIFY(sparse.resize(ImageHeaderCheck::kMaxFileBytes));
        }
        const QString good = path("good.png");
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 255));
        QVERIFY(picture.save(good, "png"));
        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(good));
        QVERIFY(converter.hasFormat());

        ErrorSinkRecorder errors;
        const ProcessIo before = ProcessIo::now();
        converter.open(QUrl::fromLocalFile(file));
        const ProcessIo after = ProcessIo::now();
        QVERIFY(before.read >= 0);
        const qint64 read = after.read - before.read;
        const qint64 written = after.written - before.written;
        QVERIFY2(read < (4 << 20) && written < (4 << 20),
                 qPrintable(QString("%1 bytes read, %2 written").arg(read).arg(written)));
        QFile::remove(file);

        QCOMPARE(converter.hasFormat(), opens);
        QCOMPARE(errors.count(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty())
            QCOMPARE(errors.at(0).value("title").toString(), title);
        if (opens) {
            const QString plain = path("plain-" + fileName);
            QVERIFY(writeAll(plain, head));
            FreeImageConverter reference;
            reference.open(QUrl::fromLocalFile(plain));
            QVERIFY(reference.hasFormat());
            QVERIFY(*converter.getImage() == *reference.getImage());
        }
    }

    // A missing or empty file stays an ordinary failure: no record.
    void missingIsSilent()
    {
        expectRefused(path("missing.png"), QString());
        QVERIFY(writeAll(path("empty.png"), QByteArray()));
        expectRefused(path("empty.png"), QString());
    }
};

QTEST_GUILESS_MAIN(TestImageHeaderCheck)
#include "tst_imageheadercheck.moc"
