#include "controller/tw.h"

#include "app/keyconstants.h"

#include <QtTest>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

using Tilewright::V1::TW;

namespace {

const QStringList kStillExtensions{"png", "jpg", "jpeg", "tga", "bmp", "cut", "dds", "exr",
                                   "ico", "lbm", "jng", "koala", "mng", "pcd", "pcx", "pfm",
                                   "pict", "psd", "ras", "sgi", "wbmp", "webp", "xbm", "xpm"};
const QStringList kMovieExtensions{"gif", "mp4", "apng", "mov", "m4v", "m4a",
                                   "avi", "mpg", "mpg2", "mkv", "3gp"};

QString allSupported(const QStringList &extensions)
{
    QString text = QStringLiteral("All Supported Files (");
    for (const QString &extension : extensions)
        text += "*." + extension + " ";
    return text + ")";
}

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
    void initTestCase()
    {
        QVERIFY(Tilewright::getTW());
    }

    void importDialogFilter()
    {
        const QStringList filter = Tilewright::getTW()->getImportDialogFilter();
        QCOMPARE(filter.size(), 36);
        QCOMPARE(filter.first(), allSupported(kStillExtensions + kMovieExtensions));
        QVERIFY(filter.first().endsWith(" )"));
        QCOMPARE(filter.at(1), QStringLiteral("png ( *.png )"));
        QCOMPARE(filter.at(2), QStringLiteral("JPG ( *.jpg )"));
        QCOMPARE(filter.at(5), QStringLiteral("Microsoft bitmap format ( *.bmp )"));
        QCOMPARE(filter.last(), QStringLiteral("3gp ( *.3gp )"));
        verifyLabels(filter.mid(1), kStillExtensions + kMovieExtensions);
        // A second call gives the same list.
        QCOMPARE(Tilewright::getTW()->getImportDialogFilter(), filter);
    }

    void importMap()
    {
        const QVariantMap map = Tilewright::getTW()->getOpenFileName();
        QCOMPARE(map.keys(), (QStringList{Tilewright::bitDepthKey, "importFileDialogFormatsAllSupported",
                                          "importFileFormtsString", "importFileFormtsStringExt"}));
        const QStringList extensions = map.value("importFileFormtsStringExt").toStringList();
        QCOMPARE(extensions, kStillExtensions + kMovieExtensions);
        verifyLabels(map.value("importFileFormtsString").toStringList(), extensions);
        QCOMPARE(map.value("importFileDialogFormatsAllSupported").toString(), allSupported(extensions));

        // An entry per extension, empty lists included.
        const QVariantMap depths = map.value(Tilewright::bitDepthKey).toMap();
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
        QVERIFY(!map.contains(Tilewright::saveFileDialogFormatsAllSupported));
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
            QCOMPARE(map.value(Tilewright::bitDepthKey).toMap().keys().size(), call.second.size());
        }
        const QVariantMap depths =
            Tilewright::getTW()->getSaveMovieFileNamesFilters(-1).value(Tilewright::bitDepthKey).toMap();
        QCOMPARE(depths.value("gif").toStringList(), (QStringList{"32", "24"}));
        QCOMPARE(depths.value("apng").toStringList(), QStringList{"32"});
        QCOMPARE(depths.value("mp4").toStringList(), QStringList{"24"});

        // The short form is the -1 form.
        QVariantMap shortForm;
        QVERIFY(QMetaObject::invokeMethod(Tilewright::getTW(), "getSaveMovieFileNamesFilters",
                                          Q_RETURN_ARG(QVariantMap, shortForm)));
        QCOMPARE(shortForm.value("saveFileFormtsStringExt").toStringList(), all);
    }

    void urlsSupported_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("accepted");
        QTest::newRow("mixed")
            << QStringList{"file:///x/Walk.PNG", "file:///x/clip.mp4", "file:///x/a%20b.gif", "notes.txt",
                           "README", "http://h/a.png", "file:///x/a.b/file"}
            << QStringList{"file:///x/Walk.PNG", "file:///x/clip.mp4", "file:///x/a b.gif"};
        QTest::newRow("order kept") << QStringList{"file:///x/b.mkv", "file:///x/a.JPEG", "file:///x/c.webp"}
                                    << QStringList{"file:///x/b.mkv", "file:///x/a.JPEG", "file:///x/c.webp"};
        QTest::newRow("unsupported") << QStringList{"file:///x/a.txt", "file:///x/a.", "file:///x/png"}
                                     << QStringList{};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }

    void urlsSupported()
    {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, accepted);
        QList<QUrl> list;
        for (const QString &url : urls)
            list << QUrl(url);
        const QVariantList result = Tilewright::getTW()->isURLsSupported(list);
        QStringList strings;
        for (const QVariant &entry : result) {
            QCOMPARE(entry.userType(), int(QMetaType::QString));
            strings << entry.toString();
        }
        QCOMPARE(strings, accepted);
    }

    void fromQml()
    {
        // The drop areas hand the URL list over from QML.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("TW", Tilewright::getTW());
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nQtObject {"
                          " property var kept: TW.isURLsSupported(['file:///x/a.png', 'file:///x/n.txt',"
                          " 'file:///x/m.mov'])\n"
                          " property var filters: TW.getImportDialogFilter()\n"
                          " property var movie: TW.getSaveMovieFileNamesFilters(32)\n"
                          " property var movieShort: TW.getSaveMovieFileNamesFilters() }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("kept").toStringList(), (QStringList{"file:///x/a.png", "file:///x/m.mov"}));
        QCOMPARE(object->property("filters").toStringList().size(), 36);
        QCOMPARE(object->property("movie").toMap().value("saveFileFormtsStringExt").toStringList(),
                 (QStringList{"gif", "apng"}));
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
};

QTEST_MAIN(TestTWFormats)
#include "tst_twformats.moc"
