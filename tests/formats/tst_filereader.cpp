#include "formats/filereader.h"
#include "image/buffer.h"

#include "../common/bufferbytes.h"

#include <QtConcurrent>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// FileReader: a local file read whole into mapped storage.
class TestFileReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("fileName"); // created in the fixture folder; "" for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("url");      // "%1" is the fixture folder's path
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("hasStorage");

        const QByteArray ten("0123\x00\xff" "6789", 10);
        QTest::newRow("10 bytes") << "ten.bin" << ten << "file://%1/ten.bin" << ten << true;
        QTest::newRow("escaped blank reads the real blank")
            << "a b.bin" << QByteArray("blank") << "file://%1/a%20b.bin" << QByteArray("blank")
            << true;
        QTest::newRow("empty file") << "empty.bin" << QByteArray() << "file://%1/empty.bin"
                                    << QByteArray() << false;
        QTest::newRow("missing file") << "" << QByteArray() << "file://%1/missing.bin"
                                      << QByteArray() << false;
        QTest::newRow("directory") << "" << QByteArray() << "file://%1" << QByteArray() << false;
        QTest::newRow("http URL") << "ten.bin" << ten << "http://localhost%1/ten.bin"
                                  << QByteArray() << false;
        QTest::newRow("empty URL") << "" << QByteArray() << "" << QByteArray() << false;
        QTest::newRow("relative URL") << "ten.bin" << ten << "ten.bin" << QByteArray() << false;
    }

    void read()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, url);
        QFETCH(QByteArray, expected);
        QFETCH(bool, hasStorage);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!fileName.isEmpty())
            QVERIFY(writeBytes(dir.filePath(fileName), content));

        const QUrl source(url.contains(QLatin1String("%1")) ? url.arg(dir.path()) : url);
        const Tilewright::Buffer buffer = Tilewright::FileReader::getBufferFromURL(source);
        QCOMPARE(buffer.m_data != nullptr, hasStorage);
        QCOMPARE(buffer.m_size, (long long)expected.size());
        QCOMPARE(bufferBytes(buffer), expected);
    }

    // Reads into a kept buffer: reused while large enough, replaced by a
    // larger one otherwise, untouched when there is nothing to read.
    void readIntoKeptBuffer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray ten("0123456789");
        const QByteArray four("abcd");
        const QByteArray thirty(30, 'x');
        QVERIFY(writeBytes(dir.filePath("ten.bin"), ten));
        QVERIFY(writeBytes(dir.filePath("four.bin"), four));
        QVERIFY(writeBytes(dir.filePath("thirty.bin"), thirty));
        QVERIFY(writeBytes(dir.filePath("empty.bin"), QByteArray()));
        const auto url = [&dir](const char *name) { return QUrl::fromLocalFile(dir.filePath(name)); };

        std::unique_ptr<Tilewright::Buffer> buffer;
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("missing.bin"), buffer), 0LL);
        QVERIFY(!buffer);

        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("ten.bin"), buffer), 10LL);
        QVERIFY(buffer && buffer->m_data);
        QCOMPARE(buffer->m_size, 10LL);
        QCOMPARE(bufferBytes(*buffer), ten);
        const Tilewright::Buffer *first = buffer.get();

        // Smaller: the same storage, the rest left over.
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("four.bin"), buffer), 4LL);
        QCOMPARE(buffer.get(), first);
        QCOMPARE(bufferBytes(*buffer), QByteArray("abcd456789"));

        // Nothing to read: left as it was.
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("empty.bin"), buffer), 0LL);
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(QUrl("http://localhost/ten.bin"), buffer), 0LL);
        QCOMPARE(buffer.get(), first);
        QCOMPARE(bufferBytes(*buffer), QByteArray("abcd456789"));

        // Larger: replaced, by the file's size or twice the old one.
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("thirty.bin"), buffer), 30LL);
        QCOMPARE(buffer->m_size, 30LL);
        QCOMPARE(bufferBytes(*buffer), thirty);
        buffer = std::make_unique<Tilewright::Buffer>(8);
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(url("ten.bin"), buffer), 10LL);
        QCOMPARE(buffer->m_size, 16LL);
        QCOMPARE(bufferBytes(*buffer).left(10), ten);
    }

    // Only regular files are read: a named pipe gives an empty buffer at
    // once instead of a read that waits for a writer, and so does a file
    // above the reader's limit (1 GiB), before it is read.
    void onlyRegularFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath("pipe.png");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QFuture<Tilewright::Buffer> read = QtConcurrent::run(
            [fifo] { return Tilewright::FileReader::getBufferFromURL(QUrl::fromLocalFile(fifo)); });
        QDeadlineTimer deadline(20000);
        while (!read.isFinished() && !deadline.hasExpired())
            QThread::msleep(10);
        const bool finished = read.isFinished();
        if (!finished) {
            // Give the blocked read its writer and its end of file.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            read.waitForFinished();
        }
        QVERIFY2(finished, "the read waited on a named pipe");
        QVERIFY(read.result().m_data == nullptr);
        QCOMPARE(read.result().m_size, 0LL);
        std::unique_ptr<Tilewright::Buffer> kept;
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(QUrl::fromLocalFile(fifo), kept), 0LL);

        const QString large = dir.filePath("large.bin");
        QFile sparse(large);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize((1ll << 30) + 1));
        sparse.close();
        const Tilewright::Buffer buffer = Tilewright::FileReader::getBufferFromURL(QUrl::fromLocalFile(large));
        QVERIFY(buffer.m_data == nullptr);
        QCOMPARE(buffer.m_size, 0LL);
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(QUrl::fromLocalFile(large), kept), 0LL);
        QVERIFY(!kept);
    }

    // Run with TMPDIR pointing at a missing folder: the buffer cannot be
    // mapped, so it comes back without data while keeping the file's size.
    void withoutStorage()
    {
        // Qt names a missing temporary folder "".
        if (!QDir::tempPath().isEmpty() && QDir(QDir::tempPath()).exists())
            QSKIP("needs TMPDIR to name a missing folder");
        const QString base = qEnvironmentVariable("TW_TEST_BASE");
        QVERIFY(!base.isEmpty());
        const QString path = base + QStringLiteral("/ten.bin");
        QVERIFY(writeBytes(path, QByteArray("0123456789")));

        const Tilewright::Buffer buffer = Tilewright::FileReader::getBufferFromURL(QUrl::fromLocalFile(path));
        QVERIFY(buffer.m_data == nullptr);
        QCOMPARE(buffer.m_size, 10LL);

        std::unique_ptr<Tilewright::Buffer> kept;
        QCOMPARE(Tilewright::FileReader::readIntoBuffer(QUrl::fromLocalFile(path), kept), 0LL);
        QVERIFY(!kept || !kept->m_data);
    }
};

QTEST_GUILESS_MAIN(TestFileReader)
#include "tst_filereader.moc"
