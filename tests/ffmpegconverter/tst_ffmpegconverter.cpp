/*
 * Checks which file suffixes the FFmpeg-based converter accepts as movie formats. A data table
 * pairs each suffix with the expected answer, and a second test ties the accepted suffixes to the
 * movie format descriptors that supports(true) returns. Upper and mixed case are accepted, but the
 * match is otherwise exact, so a leading dot, an extra letter or a near name such as mpeg or webm
 * is refused.
 */
#include "ffmpegconverter/ffmpegconverter.h"
#include "formats/ifileformat.h"

#include <QtTest>

using namespace Tilewright;

class TestFFmpegConverter : public QObject
{
    Q_OBJECT
private slots:
    void isFileTypeSupported_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("expected");
        // Each of the eleven movie suffixes becomes its own row, named after the suffix, so a
        // failure names the suffix that broke.
        for (const char *movie : {"gif", "mp4", "apng", "mov", "m4v", "avi", "m4a", "mpg",
                                  "mpg2", "mkv", "3gp"})
            QTest::newRow(movie) << QString::fromLatin1(movie) << true;
        QTest::newRow("GIF") << "GIF" << true;
        QTest::newRow("Mp4") << "Mp4" << true;
        QTest::newRow("png") << "png" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("with dot") << ".gif" << false;
        QTest::newRow("mpeg") << "mpeg" << false;
        QTest::newRow("webm") << "webm" << false;
        QTest::newRow("gif plus") << "gifx" << false;
    }
    void isFileTypeSupported()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, expected);
        QCOMPARE(FFmpegConverter().isFileTypeSupported(suffix), expected);
    }

    // The recognised suffixes are exactly the movie descriptors' extensions.
    void suffixesMatchDescriptors()
    {
        FFmpegConverter converter;
        const auto formats = converter.supports(true);
        // Eleven is the number of suffixes listed in isFileTypeSupported_data, so a descriptor
        // added on one side shows up as a mismatch on the other.
        QCOMPARE(int(formats.size()), 11);
        for (const auto &format : formats) {
            QVERIFY(format->isMovie());
            QVERIFY2(converter.isFileTypeSupported(format->getExtension()),
                     qPrintable(format->getExtension()));
            QVERIFY(converter.isFileTypeSupported(format->getExtension().toUpper()));
        }
    }
};

// Runs the slots with a non-GUI application object, because no widgets or windows are needed.
QTEST_GUILESS_MAIN(TestFFmpegConverter)
#include "tst_ffmpegconverter.moc"
