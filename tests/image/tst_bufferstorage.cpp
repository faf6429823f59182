// Where a buffer's storage lives: an unnamed file while nobody asks for its
// name, and a per-thread count of storage requests that found none.

#include "image/buffer.h"
#include "image/image.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Tilewright;

namespace {

QStringList tempEntries()
{
    return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// True when the temporary folder's file system makes unnamed files.
bool unnamedFilesWork()
{
    const int fd = ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

class TestBufferStorage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFileInfo(QDir::tempPath()).isDir())
            QSKIP("needs a temporary folder");
    }

    // A crash must not leave image storage behind in the temporary folder:
    // nothing there has a name while buffers and images live, are copied,
    // assigned, grown and reopened.
    void storageHasNoName()
    {
        if (!unnamedFilesWork())
            QSKIP("the temporary folder's file system has no unnamed files");
        QCOMPARE(tempEntries(), QStringList());
        {
            Buffer one(100);
            QVERIFY(one.m_data);
            Buffer copy(one);
            QVERIFY(copy.m_data);
            Buffer assigned(4);
            assigned = one;
            QVERIFY(assigned.m_data);
            Buffer grown;
            grown.init(10);
            grown.init(5000);
            QVERIFY(grown.m_data);
            Image image(16, 8, RGBA_U8);
            QVERIFY(!image.isEmpty());
            Image imageCopy(image);
            QVERIFY(imageCopy.copyRect(QRect(0, 0, 4, 4)));
            QCOMPARE(tempEntries(), QStringList());
        }
        QCOMPARE(tempEntries(), QStringList());
    }

    // The count grows with each failed request of this thread only.
    void storageFailuresCounted()
    {
        const QByteArray saved = qgetenv("TMPDIR");
        const unsigned long long before = Buffer::storageFailures();
        {
            Buffer fine(10);
            QVERIFY(fine.m_data);
        }
        QCOMPARE(Buffer::storageFailures(), before);

        qputenv("TMPDIR", QFile::encodeName(QDir::tempPath() + QStringLiteral("/missing/deeper")));
        unsigned long long otherThread = 0;
        {
            Buffer failed(10);
            QVERIFY(!failed.m_data);
            QCOMPARE(Buffer::storageFailures(), before + 1);
            Image image(4, 4, RGBA_U8);
            QVERIFY(image.isEmpty());
            QCOMPARE(Buffer::storageFailures(), before + 2);
            std::unique_ptr<QThread> thread(QThread::create([&otherThread] {
                Buffer elsewhere(10);
                otherThread = Buffer::storageFailures();
            }));
            thread->start();
            QVERIFY(thread->wait(10000));
        }
        qputenv("TMPDIR", saved);
        QCOMPARE(otherThread, 1ULL);
        QCOMPARE(Buffer::storageFailures(), before + 2);
        // Nothing was made in the root folder meanwhile.
        QVERIFY(QDir::root().entryList({QStringLiteral("qt_temp*")}, QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBufferStorage)
#include "tst_bufferstorage.moc"
