// CheckerFill drawn by the real scene graph in a window (OpenGL): colours of
// the background and squares, recolouring, and clipping of narrow items.

#include "views/checkerfill.h"

#include "scenewindow.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include <memory>

using SceneWindow::clearColor;
using Tilewright::CheckerFill;

// Each test builds its own 80 x 80 window through show(), and cleanup() destroys it, so no test
// inherits another's scene.
class TestCheckerFillPixels : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // newWindow fills this through its out pointer, and colours() later passes it to
    // SceneWindow::ranRequestedLoop.
    QThread *m_syncThread = nullptr;

    // Returns null when the QML cannot be created or the window is not exposed in time; callers
    // QVERIFY the result, so a null ends the test. Assigning m_window first destroys any window
    // still held.
    QQuickItem *show(const QByteArray &qml)
    {
        m_window = SceneWindow::newWindow(QSize(80, 80), &m_syncThread);
        QQuickItem *root = SceneWindow::createItem(m_engine, m_window.get(), qml);
        if (!root)
            return nullptr;
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return root;
    }

private slots:
    void initTestCase()
    {
        // Must run before any show(), since the inline QML imports Views 1.0 to reach CheckerFill.
        qmlRegisterType<CheckerFill>("Views", 1, 0, "CheckerFill");
    }

    void cleanup() { m_window.reset(); }

    void colours()
    {
        QQuickItem *root = show("import QtQuick 2.15\nimport Views 1.0\n"
                                "CheckerFill { width: 60; height: 60;"
                                " primaryColor: '#ff0000'; secondaryColor: '#0000ff' }");
        QVERIFY(root);
        auto *fill = qobject_cast<CheckerFill *>(root);
        QVERIFY(fill);

        // The samples sit at the centres of 15-pixel squares, and a square is primary when its
        // column plus row is even: (52, 37) is column 3, row 2, sum 5, so secondary; (52, 52) is 3
        // + 3 = 6, so primary.
        const struct { QPoint at; bool primary; } samples[] = {
            {{7, 7}, true}, {{22, 7}, false}, {{7, 22}, false}, {{22, 22}, true},
            {{52, 37}, false}, {{52, 52}, true},
        };
        QImage shot = m_window->grabWindow();
        for (const auto &s : samples)
            CHECK_PIXEL(shot, s.at.x(), s.at.y(), s.primary ? QColor(255, 0, 0) : QColor(0, 0, 255));
        // x = 70 lies beyond the 60-pixel item, so only the window's clear colour may show there.
        CHECK_PIXEL(shot, 70, 7, clearColor);

        // Recolouring an existing item must change every sampled square without the item being
        // re-created.
        fill->setPrimaryColor(QColor(0, 255, 0));
        fill->setSecondaryColor(QColor(255, 255, 0));
        shot = m_window->grabWindow();
        for (const auto &s : samples)
            CHECK_PIXEL(shot, s.at.x(), s.at.y(), s.primary ? QColor(0, 255, 0) : QColor(255, 255, 0));

        // A size change redraws the board over the new area.
        fill->setWidth(75);
        shot = m_window->grabWindow();
        // At width 75, x = 67 falls in column 4 (60 to 74): in row 0 the sum is 4, so primary
        // green; in row 1 it is 5, so secondary yellow.
        CHECK_PIXEL(shot, 67, 7, QColor(0, 255, 0));
        CHECK_PIXEL(shot, 67, 22, QColor(255, 255, 0));

        // The loop asked for is the one that ran.
        QVERIFY(SceneWindow::ranRequestedLoop(m_syncThread));
    }

    void narrowItemStaysInside_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("outside");
        // Each outside point lies past the item's right edge but inside the square column the
        // board would cover if it were drawn whole (0 to 14 for x = 12, 15 to 29 for x = 24).
        // Clear colour there shows the squares are clipped to the item.
        QTest::newRow("10 wide") << 10 << QPoint(12, 7);
        QTest::newRow("20 wide") << 20 << QPoint(24, 22);
    }

    void narrowItemStaysInside()
    {
        QFETCH(int, width);
        QFETCH(QPoint, outside);
        QQuickItem *root = show("import QtQuick 2.15\nimport Views 1.0\n"
                                "CheckerFill { width: " + QByteArray::number(width) + "; height: 60;"
                                " primaryColor: '#ff0000'; secondaryColor: '#0000ff' }");
        QVERIFY(root);
        const QImage shot = m_window->grabWindow();
        // Stepping by 15 checks one point in each square row below the start, for example y = 7,
        // 22, 37 and 52 in the 10-wide case.
        for (int y = outside.y(); y < 60; y += 15)
            CHECK_PIXEL(shot, outside.x(), y, clearColor);
        // Inside, the rows still alternate.
        CHECK_PIXEL(shot, 5, 7, QColor(255, 0, 0));
        CHECK_PIXEL(shot, 5, 22, QColor(0, 0, 255));
    }
};

QTEST_MAIN(TestCheckerFillPixels)
#include "tst_checkerfillpixels.moc"
