// CheckerFill drawn by the real scene graph in a window (OpenGL): colours of
// the background and squares, recolouring, and clipping of narrow items.

#include "views/checkerfill.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include <memory>

using Tilewright::CheckerFill;

namespace {

const QColor clearColor(0x10, 0x20, 0x30);

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1
            && qAbs(a.blue() - b.blue()) <= 1;
}

QString describe(const QColor &c)
{
    return c.name();
}

} // namespace

class TestCheckerFillPixels : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QThread *m_syncThread = nullptr;

    QQuickItem *show(const QByteArray &qml)
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(clearColor);
        m_window->resize(80, 80);
        connect(m_window.get(), &QQuickWindow::beforeSynchronizing, m_window.get(),
                [this]() { m_syncThread = QThread::currentThread(); }, Qt::DirectConnection);
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("file:///checkerfill-test.qml")));
        QQuickItem *root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            qWarning() << component.errors();
            return nullptr;
        }
        root->setParent(m_window.get());
        root->setParentItem(m_window->contentItem());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return root;
    }

private slots:
    void initTestCase()
    {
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

        const struct { QPoint at; bool primary; } samples[] = {
            {{7, 7}, true}, {{22, 7}, false}, {{7, 22}, false}, {{22, 22}, true},
            {{52, 37}, false}, {{52, 52}, true},
        };
        QImage shot = m_window->grabWindow();
        for (const auto &s : samples) {
            const QColor want = s.primary ? QColor(255, 0, 0) : QColor(0, 0, 255);
            QVERIFY2(near(shot.pixelColor(s.at), want),
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(s.at.x()).arg(s.at.y())
                                .arg(describe(shot.pixelColor(s.at)))));
        }
        QVERIFY(near(shot.pixelColor(70, 7), clearColor));

        fill->setPrimaryColor(QColor(0, 255, 0));
        fill->setSecondaryColor(QColor(255, 255, 0));
        shot = m_window->grabWindow();
        for (const auto &s : samples) {
            const QColor want = s.primary ? QColor(0, 255, 0) : QColor(255, 255, 0);
            QVERIFY2(near(shot.pixelColor(s.at), want),
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(s.at.x()).arg(s.at.y())
                                .arg(describe(shot.pixelColor(s.at)))));
        }

        // A size change redraws the board over the new area.
        fill->setWidth(75);
        shot = m_window->grabWindow();
        QVERIFY(near(shot.pixelColor(67, 7), QColor(0, 255, 0)));
        QVERIFY(near(shot.pixelColor(67, 22), QColor(255, 255, 0)));

        // The loop asked for is the one that ran.
        const QString loop = qEnvironmentVariable("QSG_RENDER_LOOP");
        QVERIFY(m_syncThread);
        if (loop == QLatin1String("threaded"))
            QVERIFY(m_syncThread != QThread::currentThread());
        else if (loop == QLatin1String("basic"))
            QCOMPARE(m_syncThread, QThread::currentThread());
    }

    void narrowItemStaysInside_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("outside");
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
        for (int y = outside.y(); y < 60; y += 15) {
            QVERIFY2(near(shot.pixelColor(outside.x(), y), clearColor),
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(outside.x()).arg(y)
                                .arg(describe(shot.pixelColor(outside.x(), y)))));
        }
        // Inside, the rows still alternate.
        QVERIFY(near(shot.pixelColor(5, 7), QColor(255, 0, 0)));
        QVERIFY(near(shot.pixelColor(5, 22), QColor(0, 0, 255)));
    }
};

QTEST_MAIN(TestCheckerFillPixels)
#include "tst_checkerfillpixels.moc"
