/*
 * Checks that every string constant listed in the table holds exactly the text expected of it, as
 * a data-driven Qt test: values_data builds one row per constant, and values compares that row.
 * The expected texts keep odd spellings such as "Formts", so changing the spelling of a constant's
 * value fails its row.
 */
#include "common/keyconstants.h"

#include <QtTest>

using namespace Tilewright;

class TestKeyConstants : public QObject
{
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("expected");
        // The table holds references to the constants themselves. Each row's name becomes the data
        // tag, so a failure names the constant.
        const struct { const char *name; const QString &value; const char *expected; } table[] = {
            {"startFrameKey", startFrameKey, "startFrame"},
            {"endFrameKey", endFrameKey, "endFrame"},
            {"saveFolderPathKey", saveFolderPathKey, "saveFolderPath"},
            {"frameNameKey", frameNameKey, "frameName"},
            {"frameRectKey", frameRectKey, "frameRect"},
            {"fileExtKey", fileExtKey, "fileExt"},
            {"fileExtMovieKey", fileExtMovieKey, "fileExtMovie"},
            {"saveFileDialogFormats", saveFileDialogFormats, "saveFileFormtsString"},
            {"saveFileDialogFormatsExt", saveFileDialogFormatsExt, "saveFileFormtsStringExt"},
            {"saveFileDialogFormatsAllSupported", saveFileDialogFormatsAllSupported, "saveFileDialogFormatsAllSupported"},
            {"importFileDialogFormats", importFileDialogFormats, "importFileFormtsString"},
            {"importFileDialogFormatsExt", importFileDialogFormatsExt, "importFileFormtsStringExt"},
            {"importFileDialogFormatsAllSupported", importFileDialogFormatsAllSupported, "importFileDialogFormatsAllSupported"},
            {"movieFileNameKey", movieFileNameKey, "movieFileNameKey"},
            {"movieFPSKey", movieFPSKey, "movieFPSKey"},
            {"movieSavePathKey", movieSavePathKey, "movieSavePathKey"},
            {"themeSettingsKey", themeSettingsKey, "theme"},
            {"bitDepthKey", bitDepthKey, "bitdepth"},
            {"sheetPaddingKey", sheetPaddingKey, "sheetPadding"},
            {"settingsKey", settingsKey, "BaseApplication"},
            {"lastFilePathKey", lastFilePathKey, "lastFilePath"},
            {"lastImportFilePathKey", lastImportFilePathKey, "lastImportFilePath"},
            {"defaultStyle", defaultStyle, "Material Dark"},
        };
        // Each row is streamed in column order: first the constant's current value, then the
        // expected text read as Latin-1.
        for (const auto &row : table)
            QTest::newRow(row.name) << row.value << QString::fromLatin1(row.expected);
    }

    void values()
    {
        // The names given to QFETCH must match the columns added in values_data, or the test
        // aborts when it runs.
        QFETCH(QString, constant);
        QFETCH(QString, expected);
        // Exact, case-sensitive comparison: several values keep their odd spelling.
        QVERIFY(constant == expected);
    }
};

// No application object is created, since only strings are compared.
QTEST_APPLESS_MAIN(TestKeyConstants)
#include "tst_keyconstants.moc"
