// ffmpeg detection at start: beside the executable or on PATH, only as a
// regular executable file.

#include "app/tilewrightapplication.h"
#include "controller/tw.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Tilewright;

// Checks each kind of entry named ffmpeg, alone in PATH, against both the plain program check and
// the start-time check with its error report.
class TestFfmpegDetection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Saved once so that cleanup can restore PATH after each row narrows it to a single
        // folder.
        m_path = qgetenv("PATH");
        // An ffmpeg beside the test executable would also count as found, so the rows expecting
        // false would fail whatever PATH holds.
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg")));
    }
    void cleanup()
    {
        qputenv("PATH", m_path);
    }

    void onPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");
        QTest::newRow("directory") << QStringLiteral("directory") << false;
        QTest::newRow("0644 file") << QStringLiteral("plain") << false;
        QTest::newRow("0755 script") << QStringLiteral("script") << true;
        QTest::newRow("nothing") << QStringLiteral("none") << false;
    }

    void onPath()
    {
        QFETCH(QString, kind);
        QFETCH(bool, found);
        // Each row gets its own folder named by its data tag, such as "0755 script", so one row
        // never sees another row's ffmpeg.
        const QString bin = m_dir.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(bin));
        const QString ffmpeg = bin + QStringLiteral("/ffmpeg");
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(ffmpeg));
        } else if (kind != QLatin1String("none")) {
            QFile file(ffmpeg);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nexit 0\n");
            file.close();
            // Read and write bits only: the "plain" row is a readable file without an execute bit,
            // and it must not count as found.
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner
                                             | QFile::ReadGroup | QFile::ReadOther;
            if (kind == QLatin1String("script"))
                permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            QVERIFY(file.setPermissions(permissions));
        }
        // PATH now names only this row's folder, so a system ffmpeg cannot be found.
        qputenv("PATH", QFile::encodeName(bin));

        QCOMPARE(checkForProgram(QStringLiteral("ffmpeg")), found);

        // The spy exists before the call, so an error posted during isFfmpegInstalled is caught.
        QSignalSpy errors(getTW(), &V1::TW::postError);
        QCOMPARE(isFfmpegInstalled(), found);
        QCOMPARE(errors.count(), found ? 0 : 1);
        if (!found) {
            // The first argument of the first emission carries the error as a map with title and
            // description keys.
            const QVariantMap record = errors.first().first().toMap();
            QCOMPARE(record.value(QStringLiteral("title")).toString(),
                     QStringLiteral("Ffmpeg could not be found"));
            QCOMPARE(record.value(QStringLiteral("description")).toString(),
                     QStringLiteral("The Ffmpeg executable could not be found and thuse export "
                                    "as movie has been disabled"));
        }
    }

private:
    // Holds every row's folder for the whole run.
    QTemporaryDir m_dir;
    QByteArray m_path;
};

QTEST_GUILESS_MAIN(TestFfmpegDetection)
#include "tst_ffmpegdetection.moc"
