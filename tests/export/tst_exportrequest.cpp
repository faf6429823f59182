/*
 * Checks how ExportRequest::fromVariant and fromPayload turn the map the user interface sends into
 * typed fields, and how framesInRange counts the frames an export will take. Each *_data slot
 * fills a Qt Test table whose rows the slot of the same name fetches and checks one by one. The
 * tests cover the key texts, a request with every key, an empty map, which payload kinds count as
 * a request, and how the frame range is clamped to the model.
 */
#include "common/keyconstants.h"
#include "export/exportrequest.h"

#include <QJSEngine>
#include <QJSValue>
#include <QtTest>

using namespace Tilewright;

class TestExportRequest : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void readsEveryKey();
    void missingKeys();
    void payloads_data();
    void payloads();
    void framesInRange_data();
    void framesInRange();
};

// Each row is named after its constant, so a failing row points straight at the key whose text
// changed.
void TestExportRequest::keys_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("expected");
    // The user interface writes these texts itself.
    const struct { const char *name; const QString &value; const char *expected; } table[] = {
        {"modelKey", modelKey, "Model"},
        {"cellSizeKey", cellSizeKey, "cellSize"},
        {"canvasSizeKey", canvasSizeKey, "canvasSize"},
        {"columnsKey", columnsKey, "columns"},
        {"exportFileNameKey", exportFileNameKey, "exportFileName"},
        {"frameSourceKey", frameSourceKey, "source"},
        {"frameClippingRectKey", frameClippingRectKey, "imageSheetClippingRect"},
        {"frameTrimRectKey", frameTrimRectKey, "imageTrimRect"},
    };
    for (const auto &row : table)
        QTest::newRow(row.name) << row.value << QString::fromLatin1(row.expected);
}

void TestExportRequest::keys()
{
    QFETCH(QString, constant);
    QFETCH(QString, expected);
    QVERIFY(constant == expected);
}

void TestExportRequest::readsEveryKey()
{
    // Written as the window and its dialogs write a request.
    QJSEngine engine;
    // The outer parentheses make the engine read the braces as an object literal, not as a block
    // of statements.
    const QJSValue made = engine.evaluate(QStringLiteral(
        "({ \"version\": 1.0, \"cellSize\": { \"width\": 8, \"height\": 6 }, \"columns\": 3,"
        "   \"Model\": [ { \"source\": \"file:///a.png\","
        "                \"imageSheetClippingRect\": { \"x\": 1, \"y\": 2, \"width\": 8, \"height\": 6 },"
        "                \"imageTrimRect\": { \"x\": 0, \"y\": 0, \"width\": 4, \"height\": 3 } },"
        "              { \"source\": \"file:///b.png\" } ],"
        "   \"startFrame\": 1, \"endFrame\": 7, \"frameName\": \"movieFrame\", \"fileExt\": \"png\","
        "   \"bitdepth\": \"24\", \"saveFolderPath\": \"file:///out\","
        "   \"fileExtMovie\": \"mp4\", \"movieFPSKey\": 25, \"exportFileName\": \"/out/s.png\" })"));
    // isError is true when the text does not parse, which would leave nothing for the checks
    // below.
    QVERIFY(!made.isError());
    // Numbers from the engine arrive as doubles and "bitdepth" as the string "24", so the checks
    // below also cover fromVariant's conversions: 24 becomes 24u and the number 25 under
    // "movieFPSKey" becomes the string "25".
    QVariantMap map = made.toVariant().toMap();
    // Sizes and rectangles arrive from QML as QSize and QRect.
    map.insert(cellSizeKey, QSize(8, 6));
    map.insert(canvasSizeKey, QSize(24, 6));
    // The negative height here is expected back as 0, so a negative padding part is read as no
    // padding on that side.
    map.insert(sheetPaddingKey, QSize(2, -1));
    QVariantList model = map.value(modelKey).toList();
    QVariantMap first = model.at(0).toMap();
    first.insert(frameClippingRectKey, QRect(1, 2, 8, 6));
    first.insert(frameTrimRectKey, QRect(0, 0, 4, 3));
    // The list and the map hold copies, so the changed entry has to be written back into the list
    // and the list back into the map.
    model[0] = first;
    map.insert(modelKey, model);

    const ExportRequest request = ExportRequest::fromVariant(map);
    QCOMPARE(request.frames.size(), 2);
    QCOMPARE(request.frames.at(0).source, QStringLiteral("file:///a.png"));
    QCOMPARE(request.frames.at(0).clippingRect, QRect(1, 2, 8, 6));
    QCOMPARE(request.frames.at(0).trimRect, QRect(0, 0, 4, 3));
    QCOMPARE(request.frames.at(1).source, QStringLiteral("file:///b.png"));
    // The second frame has no rectangle keys, so its clipping rectangle stays a default, invalid
    // QRect.
    QVERIFY(!request.frames.at(1).clippingRect.isValid());
    QCOMPARE(request.cellSize, QSize(8, 6));
    QCOMPARE(request.canvasSize, QSize(24, 6));
    QCOMPARE(request.columns, 3);
    QCOMPARE(request.startFrame, 1);
    QCOMPARE(request.endFrame, 7);
    QCOMPARE(request.frameName, QStringLiteral("movieFrame"));
    QCOMPARE(request.fileExt, QStringLiteral("png"));
    QCOMPARE(request.bitDepth, 24u);
    QCOMPARE(request.saveFolderPath, QStringLiteral("file:///out"));
    QCOMPARE(request.sheetPadding, QSize(2, 0));
    // exportFileName is an optional, so a given name is told apart from a missing one.
    QCOMPARE(request.exportFileName, std::optional<QString>(QStringLiteral("/out/s.png")));
    QCOMPARE(request.movieExtension, QStringLiteral("mp4"));
    QCOMPARE(request.movieFrameRate, QStringLiteral("25"));
}

void TestExportRequest::missingKeys()
{
    // Every missing key falls back to a default: empty lists and strings, zero numbers, invalid
    // sizes, zero padding and no file name.
    const ExportRequest request = ExportRequest::fromVariant(QVariantMap());
    QVERIFY(request.frames.isEmpty());
    QVERIFY(!request.cellSize.isValid());
    QVERIFY(!request.canvasSize.isValid());
    QCOMPARE(request.columns, 0);
    QCOMPARE(request.startFrame, 0);
    QCOMPARE(request.endFrame, 0);
    QCOMPARE(request.bitDepth, 0u);
    QVERIFY(request.frameName.isEmpty());
    QVERIFY(request.saveFolderPath.isEmpty());
    QCOMPARE(request.sheetPadding, QSize(0, 0));
    QVERIFY(!request.exportFileName);
    // An empty file name is still one given.
    const ExportRequest empty = ExportRequest::fromVariant({{exportFileNameKey, QString()}});
    QCOMPARE(empty.exportFileName, std::optional<QString>(QString()));
}

void TestExportRequest::payloads_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("isRequest");
    // A map and a hash are both accepted as requests; a list, a string or an invalid variant give
    // no request at all.
    QTest::newRow("map") << QVariant(QVariantMap{{columnsKey, 2}}) << true;
    QTest::newRow("hash") << QVariant(QVariantHash{{columnsKey, 2}}) << true;
    QTest::newRow("list") << QVariant(QVariantList{2}) << false;
    QTest::newRow("text") << QVariant(QStringLiteral("columns")) << false;
    QTest::newRow("invalid") << QVariant() << false;
}

void TestExportRequest::payloads()
{
    QFETCH(QVariant, payload);
    QFETCH(bool, isRequest);
    const std::optional<ExportRequest> request = ExportRequest::fromPayload(payload);
    // bool on the optional is true only when fromPayload made a request, and only then is its
    // column count checked.
    QCOMPARE(bool(request), isRequest);
    if (request)
        QCOMPARE(request->columns, 2);
}

void TestExportRequest::framesInRange_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("expected");
    // Columns are the frame count, start, end and the expected count. For "past the end", end 9 is
    // clamped to the last index 3, so frames 2 to 3 give 2. For "before the start", start -3
    // becomes 0, so frames 0 to 1 give 2.
    QTest::newRow("all") << 4 << 0 << 3 << 4;
    QTest::newRow("past the end") << 4 << 2 << 9 << 2;
    QTest::newRow("before the start") << 4 << -3 << 1 << 2;
    QTest::newRow("reversed") << 4 << 3 << 1 << 0;
    QTest::newRow("no frames") << 0 << 0 << 0 << 0;
}

void TestExportRequest::framesInRange()
{
    QFETCH(int, frames);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, expected);
    ExportRequest request;
    // resize fills the list with default frames; only how many there are matters to framesInRange.
    request.frames.resize(frames);
    request.startFrame = start;
    request.endFrame = end;
    QCOMPARE(request.framesInRange(), expected);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestExportRequest)
#include "tst_exportrequest.moc"
