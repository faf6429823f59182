#include "export/imageutil.h"
#include "formats/filereader.h"
#include "image/buffer.h"

#include "../common/bufferbytes.h"

#include <QtTest>

// The exporter's whole-file reads hand over to FileReader (tested in
// tests/formats): the same bytes, sizes and counts for each kind of source.
class TestImageUtilBuffer : public QObject
{
    Q_OBJECT

private slots:
    void forwards_data()
    {
        QTest::addColumn<QString>("fileName"); // created in the fixture folder; "" for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<long long>("size");
        QTest::newRow("10 bytes") << "ten.bin" << QByteArray("0123\x00\xff" "6789", 10) << 10LL;
        QTest::newRow("empty file") << "empty.bin" << QByteArray() << 0LL;
        QTest::newRow("missing file") << "" << QByteArray() << 0LL;
    }
    void forwards()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(long long, size);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!fileName.isEmpty())
            QVERIFY(writeBytes(dir.filePath(fileName), content));
        const QUrl source = QUrl::fromLocalFile(dir.filePath(fileName.isEmpty() ? "missing.bin" : fileName));

        const Tilewright::Buffer buffer = ImageUtil::getBufferFromURL(source);
        const Tilewright::Buffer reference = Tilewright::FileReader::getBufferFromURL(source);
        QCOMPARE(buffer.m_size, size);
        QCOMPARE(buffer.m_size, reference.m_size);
        QCOMPARE(bufferBytes(buffer), content);
        QCOMPARE(bufferBytes(buffer), bufferBytes(reference));

        std::unique_ptr<Tilewright::Buffer> kept;
        QCOMPARE(ImageUtil::readIntoBuffer(source, kept), size);
        QCOMPARE(bool(kept), size > 0);
        if (kept)
            QCOMPARE(bufferBytes(*kept), content);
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

        const Tilewright::Buffer buffer = ImageUtil::getBufferFromURL(QUrl::fromLocalFile(path));
        QVERIFY(buffer.m_data == nullptr);
        QCOMPARE(buffer.m_size, 10LL);

        std::unique_ptr<Tilewright::Buffer> kept;
        QCOMPARE(ImageUtil::readIntoBuffer(QUrl::fromLocalFile(path), kept), 0LL);
        QVERIFY(!kept || !kept->m_data);
    }
};

QTEST_GUILESS_MAIN(TestImageUtilBuffer)
#include "tst_imageutilbuffer.moc"
