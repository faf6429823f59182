// CheckerFill's scene graph, built without a window: child counts, square
// placement and coverage, node reuse, recolouring and the setters' signals.

#include "views/checkerfill.h"

#include <QHash>
#include <QSGAbstractRenderer>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Tilewright::CheckerFill;

namespace {

// Exposes the protected node update, as the scene graph would call it.
class ProbeFill : public CheckerFill
{
public:
    QSGNode *paint(QSGNode *oldNode) { return updatePaintNode(oldNode, nullptr); }
};

// Records the dirty marks of every node below its root node.
class DirtySpy : public QSGAbstractRenderer
{
public:
    QHash<QSGNode *, QSGNode::DirtyState> marks;
    void renderScene(GLuint) override {}

protected:
    void nodeChanged(QSGNode *node, QSGNode::DirtyState state) override { marks[node] |= state; }
};

// Owns a scene root the item's node hangs under, so that dirty marks reach
// the spy. The item's node is owned by the root from attach() on.
struct Observed
{
    QSGRootNode root;
    DirtySpy spy;

    Observed()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        spy.setRootNode(&root);
#pragma GCC diagnostic pop
    }
    ~Observed()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        spy.setRootNode(nullptr);
#pragma GCC diagnostic pop
    }
    void attach(QSGNode *node)
    {
        root.appendChildNode(node);
        spy.marks.clear();
    }
};

QSGGeometryNode *child(QSGNode *root, int i)
{
    return static_cast<QSGGeometryNode *>(root->childAtIndex(i));
}

QColor colorOf(QSGGeometryNode *node)
{
    return static_cast<QSGFlatColorMaterial *>(node->material())->color();
}

QVector<QPointF> verticesOf(QSGNode *root)
{
    QVector<QPointF> out;
    for (QSGNode *n = root->firstChild(); n; n = n->nextSibling()) {
        const QSGGeometry *g = static_cast<QSGGeometryNode *>(n)->geometry();
        const QSGGeometry::Point2D *v = g->vertexDataAsPoint2D();
        for (int i = 0; i < g->vertexCount(); ++i)
            out << QPointF(v[i].x, v[i].y);
    }
    return out;
}

QRectF squareRect(QSGGeometryNode *node)
{
    const QSGGeometry::Point2D *v = node->geometry()->vertexDataAsPoint2D();
    return QRectF(QPointF(v[0].x, v[0].y), QPointF(v[2].x, v[2].y));
}

} // namespace

class TestCheckerFill : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void geometry_data();
    void geometry();
    void reuseKeepsTheFront();
    void colourOnlyKeepsVertices();
    void colourAndSizeTogether();
    void ignoredSetters_data();
    void ignoredSetters();
};

void TestCheckerFill::defaults()
{
    CheckerFill fill;
    QCOMPARE(fill.getPrimaryColor(), QColor("gainsboro"));
    QCOMPARE(fill.getSecondaryColor(), QColor("white"));
    QCOMPARE(fill.getSquareSize(), 15);
    QVERIFY(fill.flags() & QQuickItem::ItemHasContents);
}

void TestCheckerFill::geometry_data()
{
    QTest::addColumn<qreal>("w");
    QTest::addColumn<qreal>("h");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("children");
    QTest::addColumn<QVector<int>>("rows"); // squares per row; empty: not checked

    QTest::newRow("100x100 at 15") << 100.0 << 100.0 << 15 << 25 << QVector<int>{3, 4, 3, 4, 3, 4, 3};
    QTest::newRow("90x30 at 15") << 90.0 << 30.0 << 15 << 8 << QVector<int>{3, 4};
    QTest::newRow("height 0") << 100.0 << 0.0 << 15 << 1 << QVector<int>{};
    QTest::newRow("10x100 at 15") << 10.0 << 100.0 << 15 << 4 << QVector<int>{0, 1, 0, 1, 0, 1, 0};
    QTest::newRow("20x100 at 15") << 20.0 << 100.0 << 15 << 8 << QVector<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("29x44 at 15") << 29.0 << 44.0 << 15 << 4 << QVector<int>{1, 1, 1};
    QTest::newRow("30x30 at 15") << 30.0 << 30.0 << 15 << 4 << QVector<int>{1, 2};
    QTest::newRow("1x1 at 15") << 1.0 << 1.0 << 15 << 1 << QVector<int>{0};
    QTest::newRow("37.5x20.5 at 4") << 37.5 << 20.5 << 4 << 31 << QVector<int>{5, 5, 5, 5, 5, 5};
}

void TestCheckerFill::geometry()
{
    QFETCH(qreal, w);
    QFETCH(qreal, h);
    QFETCH(int, s);
    QFETCH(int, children);
    QFETCH(QVector<int>, rows);

    ProbeFill fill;
    fill.setSquareSize(s);
    fill.setSize(QSizeF(w, h));
    std::unique_ptr<QSGNode> root(fill.paint(nullptr));
    QVERIFY(root);
    QCOMPARE(root->childCount(), children);

    // Every child: a 4-vertex triangle fan of 2D points, owning its parts.
    for (QSGNode *n = root->firstChild(); n; n = n->nextSibling()) {
        QCOMPARE(n->type(), QSGNode::GeometryNodeType);
        auto *g = static_cast<QSGGeometryNode *>(n);
        QCOMPARE(g->geometry()->vertexCount(), 4);
        QCOMPARE(g->geometry()->indexCount(), 0);
        QCOMPARE(g->geometry()->drawingMode(), uint(QSGGeometry::DrawTriangleFan));
        QCOMPARE(g->geometry()->attributeCount(), 1);
        QVERIFY(g->flags() & QSGNode::OwnsGeometry);
        QVERIFY(g->flags() & QSGNode::OwnsMaterial);
    }

    // The background spans the item, in (0,0), (0,h), (w,h), (w,0) order.
    const QSGGeometry::Point2D *bg = child(root.get(), 0)->geometry()->vertexDataAsPoint2D();
    QCOMPARE(QPointF(bg[0].x, bg[0].y), QPointF(0, 0));
    QCOMPARE(QPointF(bg[1].x, bg[1].y), QPointF(0, h));
    QCOMPARE(QPointF(bg[2].x, bg[2].y), QPointF(w, h));
    QCOMPARE(QPointF(bg[3].x, bg[3].y), QPointF(w, 0));
    QCOMPARE(colorOf(child(root.get(), 0)), fill.getPrimaryColor());

    // No vertex lies outside the item.
    for (const QPointF &p : verticesOf(root.get())) {
        QVERIFY2(p.x() >= 0 && p.x() <= w && p.y() >= 0 && p.y() <= h,
                 qPrintable(QStringLiteral("vertex (%1, %2)").arg(p.x()).arg(p.y())));
    }

    // Squares per row.
    if (!rows.isEmpty()) {
        QVector<int> perRow(rows.size(), 0);
        for (int i = 1; i < root->childCount(); ++i) {
            const int row = int(squareRect(child(root.get(), i)).top()) / s;
            QVERIFY(row < perRow.size());
            ++perRow[row];
        }
        QCOMPARE(perRow, rows);
    }

    // Coverage: the centre of every cell inside the item lies in exactly one
    // square when its column plus row is odd, in none when it is even.
    for (int row = 0; row * s < h; ++row) {
        for (int col = 0; col * s < w; ++col) {
            const QPointF centre(std::min(col * s + s / 2.0, (col * s + w) / 2.0),
                                 std::min(row * s + s / 2.0, (row * s + h) / 2.0));
            int covering = 0;
            for (int i = 1; i < root->childCount(); ++i) {
                QSGGeometryNode *sq = child(root.get(), i);
                QCOMPARE(colorOf(sq), fill.getSecondaryColor());
                if (squareRect(sq).contains(centre))
                    ++covering;
            }
            QVERIFY2(covering == (col + row) % 2,
                     qPrintable(QStringLiteral("cell %1,%2 covered %3 times").arg(col).arg(row).arg(covering)));
        }
    }

    // The exact-multiple row ends with a zero-width square at x = w.
    if (QTest::currentDataTag() == QByteArray("90x30 at 15")) {
        QRectF last = squareRect(child(root.get(), children - 1));
        QCOMPARE(last.left(), 90.0);
        QCOMPARE(last.right(), 90.0);
        QCOMPARE(last.top(), 15.0);
        QCOMPARE(last.bottom(), 30.0);
    }
    if (QTest::currentDataTag() == QByteArray("100x100 at 15")) {
        // The last square of an odd row runs from 90 to 100; the last row
        // ends at y = 100.
        QCOMPARE(squareRect(child(root.get(), 7)), QRectF(QPointF(90, 15), QPointF(100, 30)));
        QCOMPARE(squareRect(child(root.get(), 24)).bottom(), 100.0);
    }
}

void TestCheckerFill::reuseKeepsTheFront()
{
    ProbeFill fill;
    fill.setSize(QSizeF(100, 100));
    std::unique_ptr<QSGNode> root(fill.paint(nullptr));
    QCOMPARE(root->childCount(), 25);
    QVector<QSGNode *> before;
    for (QSGNode *n = root->firstChild(); n; n = n->nextSibling())
        before << n;

    // Shrinking removes children from the end only.
    fill.setWidth(60);
    QCOMPARE(fill.paint(root.get()), root.get());
    const int shrunk = root->childCount();
    QCOMPARE(shrunk, 1 + 4 * 2 + 3 * 3); // odd rows end with a zero-width square at 60
    for (int i = 0; i < shrunk; ++i)
        QCOMPARE(root->childAtIndex(i), before.at(i));

    // Growing appends after the kept ones.
    fill.setSize(QSizeF(200, 200));
    QCOMPARE(fill.paint(root.get()), root.get());
    QVERIFY(root->childCount() > 25);
    for (int i = 0; i < shrunk; ++i)
        QCOMPARE(root->childAtIndex(i), before.at(i));

    // A square size change rebuilds too.
    fill.setSquareSize(50);
    fill.paint(root.get());
    QCOMPARE(root->childCount(), 1 + 2 + 3 + 2 + 3);
    QCOMPARE(root->childAtIndex(0), before.at(0));
}

void TestCheckerFill::colourOnlyKeepsVertices()
{
    ProbeFill fill;
    fill.setSize(QSizeF(100, 100));
    Observed scene;
    QSGNode *root = fill.paint(nullptr);
    scene.attach(root);
    const QVector<QPointF> vertices = verticesOf(root);

    fill.setSecondaryColor(Qt::red);
    QCOMPARE(fill.paint(root), root);
    QCOMPARE(verticesOf(root), vertices);
    QCOMPARE(colorOf(child(root, 0)), fill.getPrimaryColor());
    for (int i = 1; i < root->childCount(); ++i) {
        QCOMPARE(colorOf(child(root, i)), QColor(Qt::red));
        QCOMPARE(scene.spy.marks.value(child(root, i)), QSGNode::DirtyState(QSGNode::DirtyMaterial));
    }
    QCOMPARE(scene.spy.marks.value(child(root, 0)), QSGNode::DirtyState(QSGNode::DirtyMaterial));

    // Nothing dirty: nothing changes.
    scene.spy.marks.clear();
    QCOMPARE(fill.paint(root), root);
    QVERIFY(scene.spy.marks.isEmpty());
}

void TestCheckerFill::colourAndSizeTogether()
{
    ProbeFill fill;
    fill.setSize(QSizeF(100, 100));
    Observed scene;
    QSGNode *root = fill.paint(nullptr);
    scene.attach(root);

    fill.setPrimaryColor(Qt::black);
    fill.setSecondaryColor(Qt::green);
    fill.setWidth(120);
    QCOMPARE(fill.paint(root), root);
    QCOMPARE(root->childCount(), 1 + 4 * 4 + 3 * 5);
    QCOMPARE(colorOf(child(root, 0)), QColor(Qt::black));
    for (int i = 0; i < root->childCount(); ++i) {
        if (i > 0)
            QCOMPARE(colorOf(child(root, i)), QColor(Qt::green));
        const QSGNode::DirtyState marks = scene.spy.marks.value(child(root, i));
        QVERIFY2(marks & QSGNode::DirtyMaterial, qPrintable(QString::number(i)));
        QVERIFY2(marks & QSGNode::DirtyGeometry, qPrintable(QString::number(i)));
    }

    // A later size-only rebuild marks geometry alone.
    scene.spy.marks.clear();
    fill.setHeight(90);
    fill.paint(root);
    for (int i = 0; i < root->childCount(); ++i)
        QCOMPARE(scene.spy.marks.value(child(root, i)), QSGNode::DirtyState(QSGNode::DirtyGeometry));
}

void TestCheckerFill::ignoredSetters_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("square size 0") << "squareSize" << QVariant(0);
    QTest::newRow("square size -3") << "squareSize" << QVariant(-3);
    QTest::newRow("equal square size") << "squareSize" << QVariant(15);
    QTest::newRow("equal primary") << "primaryColor" << QVariant(QColor("gainsboro"));
    QTest::newRow("equal secondary") << "secondaryColor" << QVariant(QColor(255, 255, 255));
}

void TestCheckerFill::ignoredSetters()
{
    QFETCH(QString, what);
    QFETCH(QVariant, value);

    ProbeFill fill;
    fill.setSize(QSizeF(40, 40));
    std::unique_ptr<QSGNode> root(fill.paint(nullptr));
    const QVector<QPointF> vertices = verticesOf(root.get());

    QSignalSpy primary(&fill, &CheckerFill::primaryColorChanged);
    QSignalSpy secondary(&fill, &CheckerFill::secondaryColorChanged);
    QSignalSpy square(&fill, &CheckerFill::squareSizeChanged);
    QVERIFY(fill.setProperty(qPrintable(what), value));
    QCOMPARE(primary.count() + secondary.count() + square.count(), 0);
    QCOMPARE(fill.getSquareSize(), 15);
    fill.paint(root.get());
    QCOMPARE(verticesOf(root.get()), vertices);

    // A real change is signalled once, with the new value.
    fill.setSquareSize(7);
    fill.setPrimaryColor(Qt::blue);
    fill.setSecondaryColor(Qt::yellow);
    QCOMPARE(square.count(), 1);
    QCOMPARE(square.first().first().toInt(), 7);
    QCOMPARE(primary.count(), 1);
    QCOMPARE(primary.first().first().value<QColor>(), QColor(Qt::blue));
    QCOMPARE(secondary.count(), 1);
    QCOMPARE(secondary.first().first().value<QColor>(), QColor(Qt::yellow));
}

QTEST_MAIN(TestCheckerFill)
#include "tst_checkerfill.moc"
