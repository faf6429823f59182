/*
 * Checks the format lists that the controller gives the import, save and movie-save dialogs, along
 * with its URL filters: the filter strings, the per-extension bit-depth maps, which dropped URLs
 * are kept and which count as animations. Expected lists are rebuilt from the two extension tables
 * with allSupported and filtersOf, so a label's readable prefix may vary but its ending and order
 * may not. initTestCase builds a temporary fixture folder, and its file URL replaces "%1" in the
 * URL rows, so those rows run against real files, folders, pipes and links. The same calls are
 * also made from QML.
 */
#include "controller/tw.h"

#include "common/keyconstants.h"

#include <QtTest>

#include <sys/stat.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

using Tilewright::V1::TW;

namespace {

// Twenty-four still formats, in the order the import filter lists them after its first entry; with
// the eleven movie formats below they make 35 extensions and 36 filter entries.
const QStringList kStillExtensions{"png", "jpg", "jpeg", "tga", "bmp", "cut", "dds", "exr",
                                   "ico", "lbm", "jng", "koala", "mng", "pcd", "pcx", "pfm",
                                   "pict", "psd", "ras", "sgi", "wbmp", "webp", "xbm", "xpm"};
const QStringList kMovieExtensions{"gif", "mp4", "apng", "mov", "m4v", "m4a",
                                   "avi", "mpg", "mpg2", "mkv", "3gp"};

// Builds the first import-filter entry with each extension as "*.ext " inside the parentheses, so
// for {png, jpg} the text is "All Supported Files (*.png *.jpg )", with a blank before the closing
// parenthesis.
QString allSupported(const QStringList &extensions)
{
    QString text = QStringLiteral("All Supported Files (");
    for (const QString &extension : extensions)
        text += "*." + extension + " ";
    return text + ")";
}

// Only the ending of each label, such as " ( *.png )", because the readable names before it vary
// (png, JPG, Microsoft bitmap format).
QStringList filtersOf(const QStringList &extensions)
{
    QStringList filters;
    for (const QString &extension : extensions)
        filters << " ( *." + extension + " )";
    return filters;
}

// Every label ends in the filter of its extension.
void verifyLabels(const QStringList &labels, const QStringList &extensions)
{
    // Sizes are compared first so the loop below can index both lists by the same position.
    QCOMPARE(labels.size(), extensions.size());
    const QStringList endings = filtersOf(extensions);
    for (int i = 0; i < labels.size(); ++i)
        QVERIFY2(labels.at(i).endsWith(endings.at(i)), qPrintable(labels.at(i)));
}

} // namespace

class TestTWFormats : public QObject
{
    Q_OBJECT

private slots:
    // Every later test reaches the controller through getTW(), and the URL rows need the fixture
    // folder built once here.
    void initTestCase()
    {
        QVERIFY(Tilewright::getTW());
        QVERIFY(m_fixtures.isValid());
        makeUrlFixtures(m_fixtures.path());
        // Kept as a URL string so it can replace "%1" in both the input rows and the expected
        // rows.
        m_fixtureUrl = QUrl::fromLocalFile(m_fixtures.path()).toString();
    }

    void importDialogFilter()
    {
        const QStringList filter = Tilewright::getTW()->getImportDialogFilter();
        // One All Supported entry plus one label per extension: 1 + 24 + 11 = 36.
        QCOMPARE(filter.size(), 36);
        QCOMPARE(filter.first(), allSupported(kStillExtensions + kMovieExtensions));
        QVERIFY(filter.first().endsWith(" )"));
        QCOMPARE(filter.at(1), QStringLiteral("png ( *.png )"));
        QCOMPARE(filter.at(2), QStringLiteral("JPG ( *.jpg )"));
        QCOMPARE(filter.at(5), QStringLiteral("Microsoft bitmap format ( *.bmp )"));
        QCOMPARE(filter.last(), QStringLiteral("3gp ( *.3gp )"));
        // mid(1) skips the All Supported entry, which leaves the labels in the same order as the
        // extension tables.
        verifyLabels(filter.mid(1), kStillExtensions + kMovieExtensions);
        // A second call gives the same list.
        QCOMPARE(Tilewright::getTW()->getImportDialogFilter(), filter);
    }

    void importMap()
    {
        const QVariantMap map = Tilewright::getTW()->getOpenFileName();
        // QVariantMap keys come back sorted, so the expected list is written in key order, not in
        // the order the map was filled.
        QCOMPARE(map.keys(), (QStringList{Tilewright::bitDepthKey, "importFileDialogFormatsAllSupported",
                                          "importFileFormtsString", "importFileFormtsStringExt"}));
        const QStringList extensions = map.value("importFileFormtsStringExt").toStringList();
        QCOMPARE(extensions, kStillExtensions + kMovieExtensions);
        verifyLabels(map.value("importFileFormtsString").toStringList(), extensions);
        QCOMPARE(map.value("importFileDialogFormatsAllSupported").toString(), allSupported(extensions));

        // An entry per extension, empty lists included.
        const QVariantMap depths = map.value(Tilewright::bitDepthKey).toMap();
        // 35 is the 24 still plus the 11 movie extensions, so no depth key is missing or extra.
        QCOMPARE(depths.size(), 35);
        for (const QString &extension : extensions)
            QVERIFY2(depths.contains(extension), qPrintable(extension));
        QCOMPARE(depths.value("png").toStringList(), (QStringList{"32", "24"}));
        QCOMPARE(depths.value("jpg").toStringList(), QStringList{"24"});
        QCOMPARE(depths.value("exr").toStringList(), QStringList{"32"});
        QCOMPARE(depths.value("cut").toStringList(), QStringList());
        QCOMPARE(depths.value("apng").toStringList(), QStringList{"32"});
        QCOMPARE(depths.value("3gp").toStringList(), QStringList{"24"});
    }

    void saveMap()
    {
        const QVariantMap map = Tilewright::getTW()->getSaveFileName();
        QCOMPARE(map.keys(), (QStringList{Tilewright::bitDepthKey, "importFileDialogFormatsAllSupported",
                                          "saveFileFormtsString", "saveFileFormtsStringExt"}));
        // The save map uses the import key for its All Supported text; the save-named constant
        // must not appear as a key.
        QVERIFY(!map.contains(Tilewright::saveFileDialogFormatsAllSupported));
        // Only these four formats are offered for saving, and the labels and the All Supported
        // text follow the same order.
        const QStringList extensions{"png", "jpeg", "tga", "bmp"};
        QCOMPARE(map.value("saveFileFormtsStringExt").toStringList(), extensions);
        QCOMPARE(map.value("saveFileFormtsString").toStringList(),
                 (QStringList{"png ( *.png )", "JPEG ( *.jpeg )", "tga ( *.tga )",
                              "Microsoft bitmap format ( *.bmp )"}));
        QCOMPARE(map.value("importFileDialogFormatsAllSupported").toString(),
                 QStringLiteral("All Supported Files (*.png *.jpeg *.tga *.bmp )"));
        const QVariantMap depths = map.value(Tilewright::bitDepthKey).toMap();
        QCOMPARE(depths.size(), 4);
        QCOMPARE(depths.value("png").toStringList(), (QStringList{"32", "24"}));
        QCOMPARE(depths.value("tga").toStringList(), (QStringList{"32", "24"}));
        QCOMPARE(depths.value("jpeg").toStringList(), QStringList{"24"});
        QCOMPARE(depths.value("bmp").toStringList(), QStringList{"24"});
    }

    void movieMap()
    {
        // Each call must answer for its own bit depth, whatever came before.
        const QStringList transparent{"gif", "apng"};
        const QStringList all{"gif", "mp4", "apng", "mov", "m4v", "avi"};
        const QList<QPair<int, QStringList>> calls{
            {32, transparent}, {-1, all}, {32, transparent}, {24, all}, {-1, all}, {-1, all}, {32, transparent}};
        for (const auto &call : calls) {
            const QVariantMap map = Tilewright::getTW()->getSaveMovieFileNamesFilters(call.first);
            QCOMPARE(map.keys(), (QStringList{Tilewright::bitDepthKey, "importFileDialogFormatsAllSupported",
                                              "saveFileFormtsString", "saveFileFormtsStringExt"}));
            QCOMPARE(map.value("saveFileFormtsStringExt").toStringList(), call.second);
            verifyLabels(map.value("saveFileFormtsString").toStringList(), call.second);
            QCOMPARE(map.value("importFileDialogFormatsAllSupported").toString(), allSupported(call.second));
            // Only the number of depth keys is checked inside the loop; the depth lists themselves
            // are checked once after it.
            QCOMPARE(map.value(Tilewright::bitDepthKey).toMap().keys().size(), call.second.size());
        }
        const QVariantMap depths =
            Tilewright::getTW()->getSaveMovieFileNamesFilters(-1).value(Tilewright::bitDepthKey).toMap();
        QCOMPARE(depths.value("gif").toStringList(), (QStringList{"32", "24"}));
        QCOMPARE(depths.value("apng").toStringList(), QStringList{"32"});
        QCOMPARE(depths.value("mp4").toStringList(), QStringList{"24"});

        // The short form is the -1 form.
        QVariantMap shortForm;
        // Called through the meta-object with no argument, which only succeeds if the invokable
        // can be called without the bit depth; the result must equal the six-entry -1 list.
        QVERIFY(QMetaObject::invokeMethod(Tilewright::getTW(), "getSaveMovieFileNamesFilters",
                                          Q_RETURN_ARG(QVariantMap, shortForm)));
        QCOMPARE(shortForm.value("saveFileFormtsStringExt").toStringList(), all);
    }

    void urlsSupported_data()
    {
        // "%1" is the fixture folder's URL; see makeUrlFixtures for what is
        // there.
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("accepted");
        // Walk.PNG shows the suffix test ignores case. notes.txt, README, the http URL and
        // a.b/file, whose only dot is in the folder name, are refused. a%20b.gif comes back with a
        // plain blank in the returned string.
        QTest::newRow("mixed")
            << QStringList{"%1/Walk.PNG", "%1/clip.mp4", "%1/a%20b.gif", "notes.txt",
                           "README", "http://h/a.png", "%1/a.b/file"}
            << QStringList{"%1/Walk.PNG", "%1/clip.mp4", "%1/a b.gif"};
        QTest::newRow("order kept") << QStringList{"%1/b.mkv", "%1/a.JPEG", "%1/c.webp"}
                                    << QStringList{"%1/b.mkv", "%1/a.JPEG", "%1/c.webp"};
        // "a." has an empty suffix and "png" has none, though both exist as regular files.
        QTest::newRow("unsupported") << QStringList{"%1/a.txt", "%1/a.", "%1/png"}
                                     << QStringList{};
        QTest::newRow("empty") << QStringList{} << QStringList{};
        // Only regular files: a folder, a missing file and named pipes are
        // refused whatever their names; a link to a file is that file.
        QTest::newRow("folder named a.png") << QStringList{"%1/a.png", "%1/Walk.PNG"}
                                            << QStringList{"%1/Walk.PNG"};
        QTest::newRow("missing file") << QStringList{"%1/gone.png", "%1/gone.mp4"} << QStringList{};
        // x.gif and x.png are named pipes made with mkfifo, so they are refused even though their
        // names are supported.
        QTest::newRow("named pipes") << QStringList{"%1/x.gif", "%1/x.png", "%1/clip.mp4"}
                                     << QStringList{"%1/clip.mp4"};
        // deadlink.png points at none.bin, which is never created.
        QTest::newRow("link to a file") << QStringList{"%1/link.png", "%1/deadlink.png"}
                                        << QStringList{"%1/link.png"};
    }

    void urlsSupported()
    {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, accepted);
        QList<QUrl> list;
        for (const QString &url : urls)
            list << QUrl(QString(url).replace(QLatin1String("%1"), m_fixtureUrl));
        for (QString &url : accepted)
            url.replace(QLatin1String("%1"), m_fixtureUrl);
        const QVariantList result = Tilewright::getTW()->isURLsSupported(list);
        QStringList strings;
        for (const QVariant &entry : result) {
            // Each kept entry must come back as a QString rather than a QUrl before it is compared
            // as text.
            QCOMPARE(entry.userType(), int(QMetaType::QString));
            strings << entry.toString();
        }
        QCOMPARE(strings, accepted);
    }

    void fromQml()
    {
        // The drop areas hand the URL list over from QML.
        QQmlEngine engine;
        // The controller is exposed as the context property TW, so the QML calls go through its
        // invokable methods with JavaScript arrays and numbers.
        engine.rootContext()->setContextProperty("TW", Tilewright::getTW());
        QQmlComponent component(&engine);
        // The URLs are passed as JavaScript strings, and of the three only a.txt is refused. The
        // last property calls the movie filters with no argument.
        component.setData(QStringLiteral("import QtQml 2.15\nQtObject {"
                                         " property var kept: TW.isURLsSupported(['%1/Walk.PNG', '%1/a.txt',"
                                         " '%1/b.mkv'])\n"
                                         " property var filters: TW.getImportDialogFilter()\n"
                                         " property var movie: TW.getSaveMovieFileNamesFilters(32)\n"
                                         " property var movieShort: TW.getSaveMovieFileNamesFilters() }")
                              .arg(m_fixtureUrl)
                              .toUtf8(),
                          QUrl());
        // create() leaves the object to the caller, so unique_ptr deletes it when the test
        // returns.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("kept").toStringList(),
                 (QStringList{m_fixtureUrl + "/Walk.PNG", m_fixtureUrl + "/b.mkv"}));
        QCOMPARE(object->property("filters").toStringList().size(), 36);
        QCOMPARE(object->property("movie").toMap().value("saveFileFormtsStringExt").toStringList(),
                 (QStringList{"gif", "apng"}));
        // Six is the full movie list that the -1 form gives.
        QCOMPARE(object->property("movieShort").toMap().value("saveFileFormtsStringExt").toStringList().size(), 6);
    }

    void animationFileType_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");
        for (const QString &extension : kMovieExtensions)
            QTest::addRow("%s", qPrintable(extension)) << "file:///x/clip." + extension << true;
        QTest::newRow("upper case") << "file:///x/clip.GIF" << true;
        QTest::newRow("encoded blank") << "file:///x/a%20b.mpg2" << true;
        QTest::newRow("png") << "file:///x/a.png" << false;
        // The dot sits in the folder name, and the file itself has no suffix.
        QTest::newRow("no suffix in dotted folder") << "file:///x/a.gif/file" << false;
        QTest::newRow("no suffix") << "file:///x/gif" << false;
        QTest::newRow("empty") << "" << false;
    }

    void animationFileType()
    {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        QCOMPARE(Tilewright::getTW()->isAnimationFileType(QUrl(url)), expected);
    }

private:
    // Regular files with every name the URL table accepts or refuses by
    // its extension, a folder named a.png, two named pipes, and two links.
    static void makeUrlFixtures(const QString &folder)
    {
        // a.b must exist before a.b/file is written. a.png is a folder, which shows that a
        // supported name alone is not enough.
        QVERIFY(QDir(folder).mkpath(QStringLiteral("a.b")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("a.png")));
        // Each file gets one byte, so each is a non-empty regular file; target.bin is there only
        // as a link target.
        for (const char *name : {"Walk.PNG", "clip.mp4", "a b.gif", "b.mkv", "a.JPEG", "c.webp", "a.txt",
                                    "a.", "png", "a.b/file", "target.bin"}) {
            QFile file(folder + QLatin1Char('/') + QString::fromUtf8(name));
            QVERIFY2(file.open(QIODevice::WriteOnly), name);
            file.write("x");
        }
        for (const char *name : {"x.gif", "x.png"})
            QVERIFY(::mkfifo(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(), 0600) == 0);
        // link.png resolves to the regular file target.bin; deadlink.png points at a file that
        // does not exist.
        QVERIFY(QFile::link(folder + QStringLiteral("/target.bin"), folder + QStringLiteral("/link.png")));
        QVERIFY(QFile::link(folder + QStringLiteral("/none.bin"), folder + QStringLiteral("/deadlink.png")));
    }

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_fixtures;
    QString m_fixtureUrl;
};

QTEST_MAIN(TestTWFormats)
#include "tst_twformats.moc"
