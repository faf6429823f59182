// CheckerFill in a real window (OpenGL under xvfb): every pixel of the board
// against the drawing rule, over edges, narrow items, resizes, square size
// and colour changes; the scene graph stays one node whatever the size; the
// setters' signals and what they leave alone.

#include "views/checkerfill.h"

#include "scenewindow.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGTextureMaterial>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using SceneWindow::clearColor;
using Tilewright::CheckerFill;

namespace {

const QSize windowSize(240, 160);

// Records what each node update left behind, read on the render thread
// while the GUI thread waits.
class ProbeFill : public CheckerFill
{
public:
    int updates = 0;
    int nodesBelow = 0;   // nodes in the returned subtree, itself included
    QSGNode *node = nullptr;
    QVector<float> vertices; // x, y, u, v of every vertex
    const void *texture = nullptr;

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override
    {
        ++updates;
        node = CheckerFill::updatePaintNode(oldNode, data);
        nodesBelow = count(node);
        vertices.clear();
        texture = nullptr;
        if (node && node->type() == QSGNode::GeometryNodeType) {
            auto *g = static_cast<QSGGeometryNode *>(node);
            const QSGGeometry *geometry = g->geometry();
            if (geometry->sizeOfVertex() == int(sizeof(QSGGeometry::TexturedPoint2D))) {
                const auto *v = geometry->vertexDataAsTexturedPoint2D();
                for (int i = 0; i < geometry->vertexCount(); ++i)
                    vertices << v[i].x << v[i].y << v[i].tx << v[i].ty;
            }
            if (auto *m = dynamic_cast<QSGOpaqueTextureMaterial *>(g->material()))
                texture = m->texture();
        }
        return node;
    }

private:
    static int count(QSGNode *n)
    {
        if (!n)
            return 0;
        int c = 1;
        for (QSGNode *child = n->firstChild(); child; child = child->nextSibling())
            c += count(child);
        return c;
    }
};

struct Board
{
    qreal w;
    qreal h;
    int s;
    QColor primary;
    QColor secondary;
};

// The colour the board puts at pixel (x, y): the primary colour on cells
// whose column plus row is even, the secondary one laid over it on the
// others; outside the item, what lies below. Pixels that the item's edge
// cuts through are not judged (an invalid colour).
QColor expectedAt(const Board &b, int x, int y)
{
    const bool insideX = x + 1 <= b.w;
    const bool insideY = y + 1 <= b.h;
    if (insideX && insideY) {
        if (((x / b.s) + (y / b.s)) % 2 == 0)
            return b.primary;
        const qreal a = b.secondary.alphaF();
        return QColor::fromRgbF(b.secondary.redF() * a + b.primary.redF() * (1 - a),
                                b.secondary.greenF() * a + b.primary.greenF() * (1 - a),
                                b.secondary.blueF() * a + b.primary.blueF() * (1 - a));
    }
    if (x >= std::ceil(b.w) || y >= std::ceil(b.h))
        return clearColor;
    return QColor();
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Empty when every judged pixel of the shot matches the board, else the
// first mismatch and how many there are.
QString compareShot(const QImage &shot, const Board &b)
{
    const int tolerance = (b.secondary.alpha() < 255) ? 2 : 1;
    int wrong = 0;
    QString first;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor want = expectedAt(b, x, y);
            if (!want.isValid())
                continue;
            const QColor got = shot.pixelColor(x, y);
            if (!near(got, want, tolerance)) {
                if (wrong++ == 0)
                    first = QStringLiteral("(%1,%2) is %3, expected %4")
                                    .arg(x).arg(y).arg(got.name(), want.name());
            }
        }
    }
    if (!wrong)
        return QString();
    return QStringLiteral("%1 wrong pixels on %2x%3 at %4, first %5")
            .arg(wrong).arg(b.w).arg(b.h).arg(b.s).arg(first);
}

} // namespace

#define CHECK_BOARD(shot, board)                                                            \
    do {                                                                                    \
        const QString why = compareShot((shot), (board));                                   \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                           \
    } while (false)

class TestCheckerFill : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickWindow> m_window;
    QThread *m_syncThread = nullptr;

    // A ProbeFill of the board's size, square size and colours, shown at the
    // top left of a window; null when the window would not show.
    ProbeFill *show(const Board &b)
    {
        m_window = SceneWindow::newWindow(windowSize, &m_syncThread);
        auto *fill = new ProbeFill;
        fill->setParent(m_window.get());
        fill->setParentItem(m_window->contentItem());
        fill->setSquareSize(b.s);
        fill->setPrimaryColor(b.primary);
        fill->setSecondaryColor(b.secondary);
        fill->setSize(QSizeF(b.w, b.h));
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return fill;
    }

private slots:
    void cleanup() { m_window.reset(); }

    void defaults();
    void pixels_data();
    void pixels();
    void changes();
    void oneNodeWhateverTheSize();
    void colourOnlyReplacesTheTexture();
    void ignoredSetters_data();
    void ignoredSetters();
};

void TestCheckerFill::defaults()
{
    CheckerFill fill;
    QCOMPARE(fill.getPrimaryColor(), QColor("gainsboro"));
    QCOMPARE(fill.getSecondaryColor(), QColor("white"));
    QCOMPARE(fill.getSquareSize(), 15);
    QCOMPARE(CheckerFill::DefaultPrimaryColor, QColor("gainsboro"));
    QCOMPARE(CheckerFill::DefaultSecondaryColor, QColor("white"));
    QCOMPARE(CheckerFill::DefaultSquareSize, 15);
    QVERIFY(fill.flags() & QQuickItem::ItemHasContents);
}

void TestCheckerFill::pixels_data()
{
    QTest::addColumn<qreal>("w");
    QTest::addColumn<qreal>("h");
    QTest::addColumn<int>("s");
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QColor>("secondary");

    const QColor red(255, 0, 0), blue(0, 0, 255);
    // Clipped at the right (90..100) and the bottom (90..100).
    QTest::newRow("100x100 at 15") << 100.0 << 100.0 << 15 << red << blue;
    // Width an exact multiple of the square size.
    QTest::newRow("90x30 at 15") << 90.0 << 30.0 << 15 << red << blue;
    QTest::newRow("120x60 at 15") << 120.0 << 60.0 << 15 << red << blue;
    // Narrower than one and than two squares.
    QTest::newRow("10x100 at 15") << 10.0 << 100.0 << 15 << red << blue;
    QTest::newRow("20x100 at 15") << 20.0 << 100.0 << 15 << red << blue;
    QTest::newRow("29x44 at 15") << 29.0 << 44.0 << 15 << red << blue;
    QTest::newRow("1x1 at 15") << 1.0 << 1.0 << 15 << red << blue;
    QTest::newRow("height 0") << 100.0 << 0.0 << 15 << red << blue;
    QTest::newRow("width 0") << 0.0 << 100.0 << 15 << red << blue;
    // Fractional size: the cut pixels are not judged.
    QTest::newRow("37.5x20.5 at 4") << 37.5 << 20.5 << 4 << red << blue;
    QTest::newRow("every pixel") << 150.0 << 90.0 << 1 << red << blue;
    QTest::newRow("larger than the window") << 1000.0 << 1000.0 << 7 << red << blue;
    QTest::newRow("defaults") << 200.0 << 150.0 << 15 << CheckerFill::DefaultPrimaryColor
                              << CheckerFill::DefaultSecondaryColor;
    // A translucent square shows the background through it.
    QTest::newRow("translucent squares") << 100.0 << 80.0 << 10 << QColor(200, 40, 0)
                                         << QColor(0, 100, 250, 128);
}

void TestCheckerFill::pixels()
{
    QFETCH(qreal, w);
    QFETCH(qreal, h);
    QFETCH(int, s);
    QFETCH(QColor, primary);
    QFETCH(QColor, secondary);
    const Board board{w, h, s, primary, secondary};

    ProbeFill *fill = show(board);
    QVERIFY(fill);
    CHECK_BOARD(m_window->grabWindow(), board);
}

// One item taken through growing, shrinking, square size and colour
// changes, alone and together, drawn after each.
void TestCheckerFill::changes()
{
    Board board{100, 100, 15, QColor(255, 0, 0), QColor(0, 0, 255)};
    ProbeFill *fill = show(board);
    QVERIFY(fill);
    CHECK_BOARD(m_window->grabWindow(), board);

    struct Step
    {
        const char *what;
        qreal w;
        qreal h;
        int s;
        QColor primary;
        QColor secondary;
    };
    const Step steps[] = {
        {"grow", 230, 150, 15, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"shrink", 40, 25, 15, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"narrower than a square", 12, 25, 15, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"grow again", 181, 133, 15, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"smaller squares", 181, 133, 6, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"larger squares", 181, 133, 50, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"primary colour", 181, 133, 50, QColor(0, 255, 0), QColor(0, 0, 255)},
        {"secondary colour", 181, 133, 50, QColor(0, 255, 0), QColor(255, 255, 0)},
        {"colours and size", 90, 60, 50, QColor(0, 0, 0), QColor(0, 200, 200)},
        {"everything", 200, 140, 9, QColor(250, 250, 250), QColor(30, 30, 30)},
    };
    for (const Step &step : steps) {
        fill->setSize(QSizeF(step.w, step.h));
        fill->setSquareSize(step.s);
        fill->setPrimaryColor(step.primary);
        fill->setSecondaryColor(step.secondary);
        board = Board{step.w, step.h, step.s, step.primary, step.secondary};
        const QString why = compareShot(m_window->grabWindow(), board);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(step.what, why)));
        QCOMPARE(fill->nodesBelow, 1);
    }
    QVERIFY(SceneWindow::ranRequestedLoop(m_syncThread));
}

// However large the item, its scene graph is one node, reused across
// resizes, with four vertices.
void TestCheckerFill::oneNodeWhateverTheSize()
{
    ProbeFill *fill = show(Board{10, 10, 15, QColor(255, 0, 0), QColor(0, 0, 255)});
    QVERIFY(fill);
    m_window->grabWindow();
    QCOMPARE(fill->nodesBelow, 1);
    QSGNode *node = fill->node;
    QVERIFY(node);

    const QSizeF sizes[] = {{100, 100}, {4000, 3000}, {1, 5000}, {10, 10}};
    for (const QSizeF &size : sizes) {
        fill->setSize(size);
        m_window->grabWindow();
        QCOMPARE(fill->nodesBelow, 1);
        QCOMPARE(fill->node, node);
        QCOMPARE(fill->vertices.size(), 4 * 4);
    }
    fill->setSquareSize(1);
    m_window->grabWindow();
    QCOMPARE(fill->nodesBelow, 1);
    QCOMPARE(fill->node, node);
}

// A colour change makes a new texture and leaves the quad; a size change
// moves the quad and keeps the texture.
void TestCheckerFill::colourOnlyReplacesTheTexture()
{
    ProbeFill *fill = show(Board{100, 100, 15, QColor(255, 0, 0), QColor(0, 0, 255)});
    QVERIFY(fill);
    m_window->grabWindow();
    const QVector<float> vertices = fill->vertices;
    const void *texture = fill->texture;
    QVERIFY(texture);
    QCOMPARE(vertices.size(), 16);

    fill->setSecondaryColor(QColor(0, 255, 0));
    m_window->grabWindow();
    QCOMPARE(fill->vertices, vertices);
    QVERIFY(fill->texture);

    const void *recoloured = fill->texture;
    fill->setSize(QSizeF(150, 60));
    m_window->grabWindow();
    QVERIFY(fill->vertices != vertices);
    QCOMPARE(fill->texture, recoloured);
    CHECK_BOARD(m_window->grabWindow(), (Board{150, 60, 15, QColor(255, 0, 0), QColor(0, 255, 0)}));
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

// An ignored value emits nothing, schedules no node update and leaves the
// board as it was; a real change is signalled once, with the new value.
void TestCheckerFill::ignoredSetters()
{
    QFETCH(QString, what);
    QFETCH(QVariant, value);

    const Board board{40, 40, 15, CheckerFill::DefaultPrimaryColor,
                      CheckerFill::DefaultSecondaryColor};
    ProbeFill *fill = show(board);
    QVERIFY(fill);
    m_window->grabWindow();
    const int updates = fill->updates;
    QVERIFY(updates > 0);

    QSignalSpy primary(fill, &CheckerFill::primaryColorChanged);
    QSignalSpy secondary(fill, &CheckerFill::secondaryColorChanged);
    QSignalSpy square(fill, &CheckerFill::squareSizeChanged);
    QVERIFY(fill->setProperty(qPrintable(what), value));
    QCOMPARE(primary.count() + secondary.count() + square.count(), 0);
    QCOMPARE(fill->getSquareSize(), 15);
    QCOMPARE(fill->getPrimaryColor(), CheckerFill::DefaultPrimaryColor);
    QCOMPARE(fill->getSecondaryColor(), CheckerFill::DefaultSecondaryColor);
    CHECK_BOARD(m_window->grabWindow(), board);
    QCOMPARE(fill->updates, updates);

    fill->setSquareSize(7);
    fill->setPrimaryColor(Qt::blue);
    fill->setSecondaryColor(Qt::yellow);
    QCOMPARE(square.count(), 1);
    QCOMPARE(square.first().first().toInt(), 7);
    QCOMPARE(primary.count(), 1);
    QCOMPARE(primary.first().first().value<QColor>(), QColor(Qt::blue));
    QCOMPARE(secondary.count(), 1);
    QCOMPARE(secondary.first().first().value<QColor>(), QColor(Qt::yellow));
    CHECK_BOARD(m_window->grabWindow(), (Board{40, 40, 7, QColor(Qt::blue), QColor(Qt::yellow)}));
    QCOMPARE(fill->updates, updates + 1);
}

QTEST_MAIN(TestCheckerFill)
#include "tst_checkerfill.moc"
