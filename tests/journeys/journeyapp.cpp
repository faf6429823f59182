/*
 * Runs the Tilewright application in-process for journey tests and drives it the way a user would.
 * start builds the application and waits for its root window to be exposed, active and finished
 * with its deferred parts; quit tears it down. Lookups walk breadth-first from the root window, or
 * from a given scope, and return the first match. Input helpers send synthetic mouse, key and
 * drag-and-drop events to that window and then let the event loop run briefly. eval, read and call
 * reach QML state and turn QJSValue results into plain variants, while QML-looking warnings are
 * gathered through MessageLog.
 */
#include "journeyapp.h"

#include "../app/messagelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMimeData>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <deque>

using Tilewright::TilewrightApplication;

namespace {

// Filter for MessageLog: true only for warning-or-worse messages whose category starts with "qml"
// or "js", or whose text matches the pattern, so a "Binding loop" warning counts under any
// category; a null category is treated as empty.
bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!MessageLog::isWarningOrWorse(type))
        return false;
    // Static so the pattern is compiled once, not on every logged message.
    static const QRegularExpression qml(QStringLiteral(
        "qrc:|\\.qml|ReferenceError|TypeError|Unknown method|Cannot assign|is not a type|"
        "Binding loop|QObject::(dis)?connect"));
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js"))
           || qml.match(message).hasMatch();
}

// Items a QObject holds outside its children: a popup's content, header,
// footer and background, a window's content item.
void queueHeldItems(QObject *object, std::deque<QObject *> &queue)
{
    static const char *const held[] = {"contentItem", "header", "footer", "background",
                                       "popupItem", "menuBar"};
    const QMetaObject *meta = object->metaObject();
    for (const char *name : held) {
        // A name the type lacks gives -1 and is skipped, so one list serves popups, windows and
        // plain items alike.
        const int index = meta->indexOfProperty(name);
        if (index < 0)
            continue;
        const QVariant value = meta->property(index).read(object);
        if (QObject *held = value.value<QObject *>())
            queue.push_back(held);
    }
    if (auto *window = qobject_cast<QQuickWindow *>(object)) {
        if (QQuickItem *content = window->contentItem()) {
            queue.push_back(content);
            if (content->parentItem())
                queue.push_back(content->parentItem()); // the overlay's parent
        }
    }
}

// Visits objects breadth-first and returns the first one for which visit is true, so a shallower
// match wins over a deeper one with the same name. An object can be reached as a QObject child, as
// a child item and through held properties; the seen set visits it once and keeps cycles from
// looping forever.
template<typename Visit>
QObject *walk(QObject *start, Visit visit)
{
    if (!start)
        return nullptr;
    QSet<QObject *> seen;
    std::deque<QObject *> queue{start};
    while (!queue.empty()) {
        QObject *object = queue.front();
        queue.pop_front();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (visit(object))
            return object;
        for (QObject *child : object->children())
            queue.push_back(child);
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                queue.push_back(child);
        }
        queueHeldItems(object, queue);
    }
    return nullptr;
}

} // namespace

JourneyApp::JourneyApp() = default;

// Destroys the application if start created one.
JourneyApp::~JourneyApp()
{
    quit();
}

// Installs the warning filter before the application exists so start-up warnings are recorded too.
// Returns false if main fails, there is no root window, or any of the waits times out.
bool JourneyApp::start(int &argc, char **argv)
{
    MessageLog::install(isQmlWarning);
    m_app = std::make_unique<TilewrightApplication>();
    if (!m_app->main(argc, argv, std::nullopt))
        return false;
    // Generous waits, which end as soon as the window is there: on a busy
    // machine running the suite in parallel, the default 5 s of the exposure
    // and activation waits was sometimes not enough.
    QQuickWindow *w = window();
    if (!w || !QTest::qWaitForWindowExposed(w, 30000))
        return false;
    w->requestActivate();
    if (!QTest::qWaitForWindowActive(w, 30000))
        return false;
    // After its first frame the program builds the dialogs and the preview
    // window it left out of start-up; the journeys find them by name.
    return waitFor([w] { return w->property("deferredPartsMade").toBool(); }, 30000);
}

void JourneyApp::quit()
{
    if (!m_app)
        return;
    // After reset, m_app is null, so a second quit, including the one in the destructor, returns
    // early.
    m_app.reset();
}

QQuickWindow *JourneyApp::window() const
{
    return m_app ? m_app->rootWindow() : nullptr;
}

QObject *JourneyApp::root() const
{
    return window();
}

// Dereferences m_app, so it may only be called between a successful start and quit.
TilewrightApplication &JourneyApp::application()
{
    return *m_app;
}

QObject *JourneyApp::find(const QString &objectName) const
{
    return walk(root(), [&](QObject *object) { return object->objectName() == objectName; });
}

// The predicate itself requires a QQuickItem, so a non-item with the same name found earlier does
// not end the search with a null cast.
QQuickItem *JourneyApp::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(walk(root(), [&](QObject *object) {
        return object->objectName() == objectName && qobject_cast<QQuickItem *>(object);
    }));
}

// Matches a visible item whose class name contains typeName and whose text property equals text
// exactly; "Button" matches any class name containing it.
QQuickItem *JourneyApp::itemWithText(const QString &typeName, const QString &text) const
{
    return qobject_cast<QQuickItem *>(walk(root(), [&](QObject *object) {
        auto *item = qobject_cast<QQuickItem *>(object);
        return item && item->isVisible()
               && QString::fromLatin1(object->metaObject()->className()).contains(typeName)
               && object->property("text").toString() == text;
    }));
}

// Evaluates in the root window's QML context with the root as scope; without a context, for
// example before start, it returns an invalid QVariant. Errors are logged but the value is still
// returned.
QVariant JourneyApp::eval(const QString &expression) const
{
    QQmlContext *context = qmlContext(root());
    if (!context)
        return QVariant();
    QQmlExpression e(context, root(), expression);
    QVariant value = e.evaluate();
    if (e.hasError())
        qWarning("JourneyApp::eval: %s: %s", qPrintable(expression), qPrintable(e.error().toString()));
    // Converting the QJSValue lets callers compare arrays and objects as QVariantList and
    // QVariantMap.
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

QObject *JourneyApp::findUnder(QObject *scope, const QString &objectName) const
{
    return walk(scope ? scope : root(), [&](QObject *object) { return object->objectName() == objectName; });
}

// Also requires the item's window to be visible, so names inside hidden dialogs or preview windows
// do not match.
QQuickItem *JourneyApp::visibleItem(const QString &objectName, QObject *scope) const
{
    return qobject_cast<QQuickItem *>(walk(scope ? scope : root(), [&](QObject *object) {
        auto *item = qobject_cast<QQuickItem *>(object);
        return item && object->objectName() == objectName && item->isVisible() && item->window()
               && item->window()->isVisible();
    }));
}

QObject *JourneyApp::grid() const
{
    return root() ? root()->property("documentView").value<QObject *>() : nullptr;
}

QObject *JourneyApp::model() const
{
    QObject *g = grid();
    return g ? g->property("viewModel").value<QObject *>() : nullptr;
}

// Follows a dotted path one property at a time: "documentView.viewModel" reads documentView from
// object, then viewModel from the result. A size along the way may be followed by width or height;
// any other step off a non-object yields an invalid QVariant.
QVariant JourneyApp::read(QObject *object, const QString &path)
{
    QVariant value = QVariant::fromValue(object);
    for (const QString &name : path.split(QLatin1Char('.'))) {
        QObject *current = value.value<QObject *>();
        if (!current) {
            // A value type such as a size: read its field through the map
            // form QML gives it.
            if (value.canConvert<QSizeF>() && (name == QLatin1String("width") || name == QLatin1String("height"))) {
                const QSizeF size = value.toSizeF();
                value = name == QLatin1String("width") ? size.width() : size.height();
                continue;
            }
            return QVariant();
        }
        // An unknown property gives an invalid QVariant, which makes the next step return invalid.
        value = current->property(name.toLatin1().constData());
        if (value.userType() == qMetaTypeId<QJSValue>())
            value = value.value<QJSValue>().toVariant();
    }
    return value;
}

// Calls a method synchronously on the caller's thread with up to four arguments, each passed as a
// QVariant, which suits QML functions with untyped parameters; arguments beyond four are dropped.
QVariant JourneyApp::call(QObject *object, const char *function, const QVariantList &arguments)
{
    if (!object)
        return QVariant();
    QVariant result;
    // Unused slots stay default-constructed and unnamed, and invokeMethod treats those as absent.
    QGenericArgument a[4];
    for (int i = 0; i < arguments.size() && i < 4; ++i)
        a[i] = Q_ARG(QVariant, arguments[i]);
    const bool ok = QMetaObject::invokeMethod(object, function, Qt::DirectConnection,
                                              Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3]);
    if (!ok)
        qWarning("JourneyApp::call: no function %s(%d arguments) on %s", function,
                 int(arguments.size()), object->metaObject()->className());
    if (result.userType() == qMetaTypeId<QJSValue>())
        result = result.value<QJSValue>().toVariant();
    return result;
}

QPointF JourneyApp::scenePos(QQuickItem *item, QPointF local)
{
    if (!item)
        return QPointF();
    // A negative x or y means the centre: a 100×40 item maps local (50, 20) into the scene.
    if (local.x() < 0 || local.y() < 0)
        local = QPointF(item->width() / 2, item->height() / 2);
    return item->mapToScene(local);
}

void JourneyApp::click(QQuickItem *item, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       QPointF local)
{
    clickAt(scenePos(item, local), button, modifiers);
}

void JourneyApp::clickAt(QPointF scene, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // toPoint rounds to whole window pixels; the short settle lets handlers run before the next
    // step.
    QTest::mouseClick(window(), button, modifiers, scene.toPoint());
    settle(20);
}

// Presses at from, moves in steps equal increments, then releases at to: from (0,0) to (100,0) in
// 4 steps moves to 25, 50, 75 and 100. With zero steps only the press and release are sent.
void JourneyApp::drag(QPointF from, QPointF to, int steps)
{
    QQuickWindow *w = window();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    settle(20);
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (double(i) / steps);
        QTest::mouseMove(w, at.toPoint());
        settle(15);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    settle(50);
}

void JourneyApp::key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window(), k, modifiers);
    settle(20);
}

void JourneyApp::keys(const QKeySequence &sequence)
{
    QTest::keySequence(window(), sequence);
    settle(20);
}

// Sends enter, move and drop straight to the window. If the enter or the move is refused, a leave
// is sent instead and dropAccepted is not set.
JourneyApp::DropResult JourneyApp::dropUrls(const QList<QUrl> &urls, QPointF scene)
{
    DropResult result;
    QQuickWindow *w = window();
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = scene.toPoint();
    // Offering every action lets the drop target pick whichever it accepts.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(1, 1), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    if (!result.enterAccepted || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(w, &leave);
        settle(20);
        return result;
    }
    QDropEvent drop(at + QPoint(1, 1), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    result.dropAccepted = drop.isAccepted();
    settle(20);
    return result;
}

bool JourneyApp::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Processes events while polling condition until it is true or timeoutMs passes; returns
    // whether it became true.
    return QTest::qWaitFor(condition, timeoutMs);
}

void JourneyApp::settle(int ms)
{
    // Runs the event loop for ms milliseconds rather than sleeping, so queued events and
    // animations advance.
    QTest::qWait(ms);
}

QImage JourneyApp::grab() const
{
    return window() ? window()->grabWindow() : QImage();
}

// Creates folder with any missing parents and saves name.png there; false if the folder cannot be
// made or the save fails, as it does with the null image grab returns when there is no window.
bool JourneyApp::shot(const QString &folder, const QString &name) const
{
    if (!QDir().mkpath(folder))
        return false;
    return grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList JourneyApp::qmlWarnings()
{
    // The messages the filter installed in start has recorded since the last clear.
    return MessageLog::messages();
}

void JourneyApp::clearQmlWarnings()
{
    MessageLog::clear();
}
