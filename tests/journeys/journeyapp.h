#pragma once

// Drives the real program in the test's own process: the program's own
// start-up (TilewrightApplication::main with the real main.qml), then real
// input on its QQuickWindow: QTest mouse and key events, file drops as
// QMimeData with URLs, and waits for what a user would wait for.
//
// Items are found by objectName anywhere under the root window: its QObject
// children, the visual item tree, and the content of popups (dialogs live in
// the window's overlay, not under the item that declares them).

#include "app/tilewrightapplication.h"

#include <QImage>
#include <QKeySequence>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;
class QQuickItem;
class QQuickWindow;

class JourneyApp
{
public:
    JourneyApp();
    ~JourneyApp();
    JourneyApp(const JourneyApp &) = delete;
    JourneyApp &operator=(const JourneyApp &) = delete;

    // The program's start-up on this process's arguments; true once the
    // window is exposed and active.
    bool start(int &argc, char **argv);
    // Ends the program as closing its window does: the engine and the
    // application end, the settings item writes what it holds.
    void quit();

    QQuickWindow *window() const;
    QObject *root() const;
    Tilewright::TilewrightApplication &application();

    // The first object with that objectName under the root window, null
    // when there is none.
    QObject *find(const QString &objectName) const;
    QQuickItem *item(const QString &objectName) const;
    // Every visible item whose class name contains typeName and whose
    // "text" property equals text (for menu bar entries and buttons that
    // carry no objectName of their own).
    QQuickItem *itemWithText(const QString &typeName, const QString &text) const;
    // The document's grid (the window's documentView) and its frame model.
    QObject *grid() const;
    QObject *model() const;

    // Evaluates a JavaScript expression in the main window's document (its
    // ids: appWindow, rootView, progressDialog, ...); arrays and objects come
    // back as QVariantList / QVariantMap.
    QVariant eval(const QString &expression) const;
    // The first visible item with that objectName under scope (the window
    // when null): for names that several copies carry (two previews, three
    // export dialogs).
    QQuickItem *visibleItem(const QString &objectName, QObject *scope = nullptr) const;
    QObject *findUnder(QObject *scope, const QString &objectName) const;

    // Reads a property path ("viewModel.count") starting at object.
    static QVariant read(QObject *object, const QString &path);
    // Calls a QML function with up to four QVariant arguments.
    static QVariant call(QObject *object, const char *function,
                         const QVariantList &arguments = QVariantList());

    // Scene position of a point of an item (its centre by default).
    static QPointF scenePos(QQuickItem *item, QPointF local = QPointF(-1, -1));

    // Mouse: press and release at the item's centre (or at a local point).
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF local = QPointF(-1, -1));
    void clickAt(QPointF scene, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Press at from, move there in steps (so drag thresholds and drop areas
    // see every cell on the way), release at to.
    void drag(QPointF from, QPointF to, int steps = 20);

    // Keys go to the window, which must be the focus window for shortcuts.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void keys(const QKeySequence &sequence);

    // A file drag entering at scene position, moved once and dropped:
    // accepted tells whether the window took the drop.
    struct DropResult
    {
        bool enterAccepted = false;
        bool dropAccepted = false;
    };
    DropResult dropUrls(const QList<QUrl> &urls, QPointF scene);

    // Waits (processing events) until condition holds or timeoutMs passes.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);
    // Lets the event loop run for a while (queued reports arrive).
    static void settle(int ms = 50);

    // The window as drawn now.
    QImage grab() const;
    // Writes grab() to folder/name.png; false when it could not.
    bool shot(const QString &folder, const QString &name) const;

    // QML warnings and errors logged since start (JavaScript exceptions,
    // failed bindings, missing properties).
    static QStringList qmlWarnings();
    static void clearQmlWarnings();

private:
    std::unique_ptr<Tilewright::TilewrightApplication> m_app;
};
