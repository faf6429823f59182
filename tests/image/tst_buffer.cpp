/*
 * Tests Buffer, the zero-filled, file-backed byte storage under images, and how Image behaves when
 * it has none. The checks cover the backing file's size, name and removal, and that writes through
 * the mapping reach the file. They also cover copies that get their own file, assignments that
 * keep the target's file, and bounds-checked read and write. Failure is forced in three ways: a
 * lowered file size limit, a small tmpfs run in a child process, and a missing temporary folder.
 * After each, a refused request leaves m_data null, and every copy, assignment and Image operation
 * passes that state on.
 */
#include "image/buffer.h"
#include "image/image.h"
#include "../common/smalldisk.h"

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace Tilewright;

namespace {

// Reads every one of m_size bytes through m_data, so callers check that m_data is set before
// calling it.
bool allZero(const Buffer &buffer)
{
    for (long long i = 0; i < buffer.m_size; ++i) {
        if (buffer.m_data[i] != 0)
            return false;
    }
    return true;
}

// Opens the backing file by name through a separate handle, so a match shows the bytes are in the
// file itself, not only in the mapping. Gives an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// storageFailure and imageWithoutStorage run only when this is true, that is, when TMPDIR names a
// folder that does not exist.
bool tempDirMissing()
{
    return !QFileInfo(QDir::tempPath()).isDir();
}

} // namespace

class TestBuffer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Initialised once for the whole run because imageWithoutStorage allocates a FreeImage
        // bitmap; cleanupTestCase releases the library again.
        FreeImage_Initialise(FALSE);
    }
    void cleanupTestCase()
    {
        FreeImage_DeInitialise();
    }

    void newBufferIsZero_data()
    {
        QTest::addColumn<long long>("count");
        QTest::newRow("one byte") << 1LL;
        QTest::newRow("ten bytes") << 10LL;
        // 3 * 4096 + 17 = 12305 bytes: three full 4096-byte pages and part of a fourth, so the
        // zero check and the file size also cover a partial last page.
        QTest::newRow("several pages") << 3LL * 4096 + 17;
    }
    void newBufferIsZero()
    {
        QFETCH(long long, count);
        Buffer buffer(count);
        QVERIFY(buffer.m_data);
        QCOMPARE(buffer.m_size, count);
        QVERIFY(allZero(buffer));
        // The backing file is exactly the requested length, not rounded up to a page.
        QCOMPARE(QFileInfo(buffer.m_file.fileName()).size(), count);
    }

    void zeroCount()
    {
        Buffer empty(0);
        QVERIFY(!empty.m_data);
        QCOMPARE(empty.m_size, 0LL);
        QVERIFY(!empty.m_file.isOpen());
        // A zero count makes no mapping, opens no file and leaves no file on disk, whether or not
        // a name was ever chosen.
        QVERIFY(empty.m_file.fileName().isEmpty() || !QFile::exists(empty.m_file.fileName()));

        Buffer copy(empty);
        QVERIFY(!copy.m_data);
        QCOMPARE(copy.m_size, 0LL);

        Buffer mapped(16);
        QVERIFY(mapped.m_data);
        // Assigning a buffer without storage drops the target's 16 mapped bytes instead of keeping
        // them.
        mapped = empty;
        QVERIFY(!mapped.m_data);
        QCOMPARE(mapped.m_size, 0LL);
    }

    void writesReachTheFile()
    {
        Buffer buffer(6);
        QVERIFY(buffer.m_data);
        std::memcpy(buffer.m_data, "abcdef", 6);
        // Nothing is flushed between the memcpy and the read, so the file shows the bytes only
        // because the mapping is shared with it.
        QCOMPARE(fileBytes(buffer.m_file.fileName()), QByteArray("abcdef"));
    }

    void copyHasItsOwnFile()
    {
        Buffer original(5);
        std::memcpy(original.m_data, "hello", 5);
        Buffer copy(original);
        QVERIFY(copy.m_data);
        QVERIFY(copy.m_data != original.m_data);
        QCOMPARE(copy.m_size, 5LL);
        QVERIFY(copy.m_file.fileName() != original.m_file.fileName());
        QCOMPARE(QByteArray(reinterpret_cast<char *>(copy.m_data), 5), QByteArray("hello"));
        copy.m_data[0] = 'j';
        // The write through the copy left the original's first byte alone, so the two do not share
        // pages.
        QCOMPARE(original.m_data[0], static_cast<unsigned char>('h'));
    }

    void assignmentKeepsOwnFile_data()
    {
        QTest::addColumn<long long>("ownSize");
        QTest::addColumn<QByteArray>("content");
        // Grows from 2 to 14 bytes, shrinks from 64 to 5, or keeps 5: in each case the target
        // keeps its own file and that file is resized to exactly the source's length, as the
        // whole-file comparison below checks.
        QTest::newRow("grow") << 2LL << QByteArray("longer content");
        QTest::newRow("shrink") << 64LL << QByteArray("short");
        QTest::newRow("same size") << 5LL << QByteArray("fives");
    }
    void assignmentKeepsOwnFile()
    {
        QFETCH(long long, ownSize);
        QFETCH(QByteArray, content);
        Buffer target(ownSize);
        std::memset(target.m_data, 'x', size_t(ownSize));
        const QString ownName = target.m_file.fileName();
        Buffer source(content.size());
        std::memcpy(source.m_data, content.constData(), size_t(content.size()));

        target = source;
        QVERIFY(target.m_data);
        QCOMPARE(target.m_size, (long long)content.size());
        QCOMPARE(target.m_file.fileName(), ownName);
        QCOMPARE(fileBytes(ownName), content);
        QVERIFY(target.m_data != source.m_data);

        // Self-assignment must keep both the size and the bytes, so the target cannot drop its
        // storage before copying.
        target = target;
        QCOMPARE(target.m_size, (long long)content.size());
        QCOMPARE(QByteArray(reinterpret_cast<char *>(target.m_data), content.size()), content);
    }

    // A source without storage gives none, whether it was made for 0 bytes or
    // kept the count of a request that failed (m_data null, m_size set).
    void assignmentFromNoStorage_data()
    {
        QTest::addColumn<long long>("targetSize");
        QTest::addColumn<long long>("sourceSize");
        QTest::newRow("empty into mapped") << 16LL << 0LL;
        QTest::newRow("empty into empty") << 0LL << 0LL;
        QTest::newRow("sized, no storage, into mapped") << 16LL << 10LL;
        QTest::newRow("sized, no storage, into empty") << 0LL << 10LL;
        QTest::newRow("sized larger, no storage, into mapped") << 16LL << 4096LL;
    }
    void assignmentFromNoStorage()
    {
        QFETCH(long long, targetSize);
        QFETCH(long long, sourceSize);
        Buffer source;
        source.m_size = sourceSize; // what a failed open or map leaves
        Buffer target(targetSize);
        QCOMPARE(bool(target.m_data), targetSize > 0);

        // Assignment gives size 0, while the copy below keeps the source's count with a null
        // m_data; refusedSpace and storageFailure check the same split.
        target = source;
        QVERIFY(!target.m_data);
        QCOMPARE(target.m_size, 0LL);

        Buffer copy(source);
        QVERIFY(!copy.m_data);
        QCOMPARE(copy.m_size, sourceSize);

        // The target still takes a buffer with storage afterwards.
        Buffer real(6);
        std::memcpy(real.m_data, "filled", 6);
        target = real;
        QVERIFY(target.m_data);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(target.m_data), 6), QByteArray("filled"));
    }

    void initReplacesWithZeros()
    {
        Buffer buffer;
        QVERIFY(!buffer.m_data);
        // init(0) on a buffer without storage still makes none.
        buffer.init(0);
        QVERIFY(!buffer.m_data);
        QCOMPARE(buffer.m_size, 0LL);

        buffer.init(8);
        QVERIFY(buffer.m_data);
        std::memset(buffer.m_data, 0xAB, 8);
        const QString name = buffer.m_file.fileName();
        // A smaller init reuses the same file, truncates it to 4 bytes and zeroes them, so the
        // 0xAB bytes are gone.
        buffer.init(4);
        QVERIFY(buffer.m_data);
        QCOMPARE(buffer.m_size, 4LL);
        QCOMPARE(buffer.m_file.fileName(), name);
        QVERIFY(allZero(buffer));
        QCOMPARE(QFileInfo(name).size(), 4LL);
    }

    void fileRemovedOnDestruction()
    {
        QString name;
        {
            Buffer buffer(100);
            name = buffer.m_file.fileName();
            QVERIFY(QFile::exists(name));
            // The file sits under QDir::tempPath(), so TMPDIR decides where storage goes.
            QVERIFY(name.startsWith(QDir::tempPath()));
        }
        QVERIFY(!QFile::exists(name));
    }

    void writeAndReadThroughTheHandle()
    {
        Buffer buffer(8);
        QVERIFY(buffer.write(2, "abc", 3));
        // write(offset, data, count) places the bytes at offset 2 of the mapping and leaves the
        // rest zero.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer.m_data), 8), QByteArray("\0\0abc\0\0\0", 8));
        buffer.m_data[7] = 'z';
        char back[4] = {};
        QVERIFY(buffer.read(4, back, 4));
        // read sees the 'z' stored directly through m_data at offset 7, so the handle and the
        // mapping give the same bytes.
        QCOMPARE(QByteArray(back, 4), QByteArray("c\0\0z", 4));
        // 6 + 3 = 9 passes the 8-byte end, so nothing is written; a negative offset and a buffer
        // without storage are refused the same way.
        QVERIFY(!buffer.write(6, "abc", 3));
        QVERIFY(!buffer.read(-1, back, 2));
        Buffer empty;
        QVERIFY(!empty.write(0, "a", 1));
        QVERIFY(!empty.read(0, back, 1));
    }

    // A storage request the file system refuses (here: above the process's
    // file size limit) leaves the buffer without storage, never half mapped.
    void refusedSpace()
    {
        // Ignoring SIGXFSZ makes growing a file past the limit fail with an error instead of
        // ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        // A 64 KiB limit refuses the 1 MiB buffer and the 256 x 256 RGBA_U8 image (262144 bytes)
        // but lets the 1024-byte buffer through.
        small.rlim_cur = 64 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        Buffer tooLarge(1024 * 1024);
        Buffer fits(1024);
        Image image(256, 256, RGBA_U8);
        // The limit is restored before the checks, so buffers made from here on are not limited.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!tooLarge.m_data);
        // A refused request keeps the count it asked for while m_data stays null.
        QCOMPARE(tooLarge.m_size, 1024LL * 1024);
        QVERIFY(fits.m_data);
        // With the limit lifted, the refused buffer still hands on no storage.
        Buffer assigned(16);
        assigned = tooLarge;
        QVERIFY(!assigned.m_data);
        QCOMPARE(assigned.m_size, 0LL);
        Buffer copy(tooLarge);
        QVERIFY(!copy.m_data);
        QVERIFY(image.isEmpty());
        QVERIFY(QImage(image).isNull());
    }

    // On a full disk a storage request is refused up front, like a failed
    // map, instead of a mapping over unreserved blocks that raises SIGBUS at
    // its first write. The checks run in a child process in a mount namespace
    // of its own, with TMPDIR on a 256 KiB tmpfs; skipped where that cannot be
    // set up.
    void fullDisk()
    {
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        SMALL_DISK_RUN("fullDiskChild", mountPoint.path(), 256, SmallDisk::TemporaryToo);
    }
    void fullDiskChild()
    {
        if (SmallDisk::childFolder().isEmpty())
            QSKIP("runs inside fullDisk only");
        constexpr long long kib = 1024;
        // 1024 KiB is four times the 256 KiB tmpfs.
        Buffer tooLarge(1024 * kib);
        QVERIFY(!tooLarge.m_data);
        QCOMPARE(tooLarge.m_size, 1024 * kib);

        // The refused request gave its blocks back: what fits still works,
        // and every byte of it can be written.
        Buffer fits(64 * kib);
        QVERIFY(fits.m_data);
        QVERIFY(allZero(fits));
        std::memset(fits.m_data, 0x5A, size_t(fits.m_size));

        // 512 * 512 * 4 bytes is 1 MiB, refused like the buffer above.
        Image image(512, 512, RGBA_U8);
        QVERIFY(image.isEmpty());
        QVERIFY(QImage(image).isNull());

        // Copies and assignments that do not fit any more.
        Buffer filler(150 * kib);
        QVERIFY(filler.m_data);
        std::memset(filler.m_data, 0xA5, size_t(filler.m_size));
        // With 64 KiB and 150 KiB held, a second 150 KiB copy would need 364 KiB of the 256.
        Buffer copy(filler);
        QVERIFY(!copy.m_data);
        Buffer assigned(kib);
        QVERIFY(assigned.m_data);
        assigned = filler;
        // The failed assignment also drops the 1 KiB that assigned held before.
        QVERIFY(!assigned.m_data);
        QCOMPARE(assigned.m_size, 0LL);
        Buffer small(8 * kib);
        std::memset(small.m_data, 0x5A, size_t(small.m_size));
        // 64 + 150 + 8 + 8 = 230 KiB still fits, and the assignment carries all of small's bytes.
        assigned = small;
        QVERIFY(assigned.m_data);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(assigned.m_data), int(8 * kib)), QByteArray(int(8 * kib), '\x5A'));
    }

    // Run with TMPDIR pointing at a missing folder.
    void storageFailure()
    {
        if (!tempDirMissing())
            QSKIP("needs a missing temporary folder");
        // The request fails because the temporary folder is missing; the buffer keeps its count of
        // 10 with a null m_data.
        Buffer failed(10);
        QVERIFY(!failed.m_data);
        QCOMPARE(failed.m_size, 10LL);

        // A copy of a buffer without storage has none either.
        Buffer copy(failed);
        QVERIFY(!copy.m_data);
        QCOMPARE(copy.m_size, 10LL);

        Buffer assigned(0);
        assigned = failed;
        QVERIFY(!assigned.m_data);
        QCOMPARE(assigned.m_size, 0LL);

        Buffer initialised;
        initialised.init(12);
        QVERIFY(!initialised.m_data);
        QCOMPARE(initialised.m_size, 12LL);
        initialised.init(12); // and again: still nothing, nowhere
        QVERIFY(!initialised.m_data);
        // The failed requests left no qt_temp file in the root folder either.
        QVERIFY(QDir::root().entryList({QStringLiteral("qt_temp*")}, QDir::Files).isEmpty());
    }

    void imageWithoutStorage()
    {
        if (!tempDirMissing())
            QSKIP("needs a missing temporary folder");
        Image image(3, 2, RGBA_U8);
        QVERIFY(image.isEmpty());
        QVERIFY(QImage(image).isNull());
        // Both copyRect overloads give a null result for an image without storage.
        QVERIFY(!image.copyRect(QRect(0, 0, 2, 2)));
        QVERIFY(!image.copyRect(0, 0, 2, 2));
        // These calls have nothing to work on and must leave the image as it was without touching
        // memory.
        image.clear();
        image.swapRnB();
        image.fill(1, 1, 1, 1);
        Image other(image);
        QVERIFY(other.isEmpty());
        image.blitRect(0, 0, other);
        // Two images without storage compare equal.
        QVERIFY(image == other);

        const auto visit = [](const Image::Point &, float &, float &, float &, float &) { return true; };
        QVERIFY(!image.forEach(QRect(0, 0, 3, 2), visit));
        QVERIFY(!image.forEach32(QRect(0, 0, 3, 2), [](const Image::Point &, std::uint32_t) { return true; }));
        QVERIFY(!image.isAlpha(QRect(0, 0, 3, 2)));
        // trim reports that it found nothing with a box whose left lies beyond its right.
        const Image::Rect box = image.trim(QRect(0, 0, 3, 2));
        QVERIFY(box.left > box.right);

        FIBITMAP *bitmap = FreeImage_Allocate(4, 4, 32);
        QVERIFY(bitmap);
        // setBitmap is refused for an RGBA_U8 image and, after setFormat switches it, for a
        // PALETTE_8 one; the image stays empty both times.
        QVERIFY(!image.setBitmap(bitmap));
        QVERIFY(image.isEmpty());
        image.setFormat(PALETTE_8);
        QVERIFY(!image.setBitmap(bitmap));
        QVERIFY(image.isEmpty());
        FreeImage_Unload(bitmap);
    }
};

QTEST_APPLESS_MAIN(TestBuffer)
#include "tst_buffer.moc"
