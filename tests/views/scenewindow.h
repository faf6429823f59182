#pragma once

// Shared by the pixel tests of the scene items: a window cleared to a known
// colour that records the thread its scene graph syncs on, items made from
// QML text inside it, and a colour check that allows for rounding.

#include <QByteArray>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace SceneWindow {

inline const QColor clearColor(0x10, 0x20, 0x30);

inline bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1
            && qAbs(a.blue() - b.blue()) <= 1;
}

// A hidden window of the given size, cleared to clearColor; every sync of
// its scene graph stores its thread in *syncThread.
inline std::unique_ptr<QQuickWindow> newWindow(const QSize &size, QThread **syncThread)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(clearColor);
    window->resize(size);
    QObject::connect(window.get(), &QQuickWindow::beforeSynchronizing, window.get(),
                     [syncThread]() { *syncThread = QThread::currentThread(); },
                     Qt::DirectConnection);
    return window;
}

// The root item of the QML text, owned by the window and shown in it; null
// (the errors logged) when the text makes no item.
inline QQuickItem *createItem(QQmlEngine &engine, QQuickWindow *window, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///scene-test.qml")));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParent(window);
    item->setParentItem(window->contentItem());
    return item;
}

// True when the scene graph synced on the thread that the render loop named
// by QSG_RENDER_LOOP uses: a thread of its own for "threaded", this one for
// "basic".
inline bool ranRequestedLoop(QThread *syncThread)
{
    if (!syncThread)
        return false;
    const QString loop = qEnvironmentVariable("QSG_RENDER_LOOP");
    if (loop == QLatin1String("threaded"))
        return syncThread != QThread::currentThread();
    if (loop == QLatin1String("basic"))
        return syncThread == QThread::currentThread();
    return true;
}

} // namespace SceneWindow

#define CHECK_PIXEL(shot, x, y, colour)                                                     \
    QVERIFY2(SceneWindow::near((shot).pixelColor(x, y), colour),                           \
             qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")                        \
                        .arg(x).arg(y).arg((shot).pixelColor(x, y).name(), QColor(colour).name())))
