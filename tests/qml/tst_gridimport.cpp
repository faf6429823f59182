// Importing into the real window: files dropped on the frame grid (a
// QMimeData with URLs sent to the window as drag and drop events), and an
// animated GIF split by the real controller and ffmpeg.

#include "app/tilewrightapplication.h"
#include "controller/tw.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QJSValue>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

using namespace Tilewright;

class TestGridImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dropImportsSupportedInOrder();
    void dragRefused_data();
    void dragRefused();
    void dropRefusedWhileImporting();
    void corruptPngStillFinishes();
    void goesOnWhileMinimised();
    void gifEndToEnd();
    void manyFramesOffScreen();

private:
    QString makePng(const QString &name, QColor color, QSize size = QSize(16, 12));
    QUrl url(const QString &name) const;
    // Sends a drag enter (and, when it is accepted and `drop` is set, a drop)
    // with the URLs over the middle of the grid; returns whether the enter
    // was accepted and, through dropAccepted, whether the drop was.
    bool dragUrls(const QList<QUrl> &urls, bool drop, bool *dropAccepted = nullptr);
    bool waitIdle(int timeout = 30000);
    // Iconifies and restores the window as a window manager would (the
    // test display has none): Qt is told of the state, and the window is
    // unmapped, so it is no longer drawn, or mapped again.
    bool minimise();
    bool restore();
    QString progressText(const char *name) const;
    QStringList frameSources() const;
    int frameCount() const;
    QList<QSize> frameSizes() const;
    QVariantList frameEntries() const;
    QQuickItem *tileFrameAt(int index) const;
    bool tileDrawn(int index, const QColor &color) const;
    QString makeGif(const QString &ffmpeg, const QString &name, const QString &source,
                    int frames) const;
    bool startImport(const QString &file);

    int m_argc = 1;
    QByteArray m_argv0 = QByteArrayLiteral("tst_gridimport");
    char *m_argv[2] = {m_argv0.data(), nullptr};
    std::unique_ptr<TilewrightApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_grid = nullptr;
};

QString TestGridImport::makePng(const QString &name, QColor color, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = m_dir->filePath(name);
    if (!image.save(path, "PNG"))
        return QString();
    return path;
}

QUrl TestGridImport::url(const QString &name) const
{
    return QUrl::fromLocalFile(m_dir->filePath(name));
}

void TestGridImport::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_app = std::make_unique<TilewrightApplication>();
    QVERIFY(m_app->main(m_argc, m_argv, std::nullopt, TilewrightApplication::defaultRootUrl()));
    m_window = m_app->rootWindow();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_grid = m_window->findChild<QQuickItem *>(QStringLiteral("documentView"));
    QVERIFY(m_grid);

    QVERIFY(!makePng(QStringLiteral("b.png"), Qt::red).isEmpty());
    QVERIFY(!makePng(QStringLiteral("a.png"), Qt::green, QSize(20, 10)).isEmpty());
    QFile text(m_dir->filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a-folder.png")));
}

void TestGridImport::cleanupTestCase()
{
    m_grid = nullptr;
    m_window = nullptr;
    m_app.reset();
}

void TestGridImport::init()
{
    QVERIFY(waitIdle());
    QVERIFY(QMetaObject::invokeMethod(m_grid, "resetToDefaults"));
    QCOMPARE(frameCount(), 0);
}

void TestGridImport::cleanup()
{
    // A failed case must not leave the window unmapped for the next one.
    if (!m_window->isExposed())
        QVERIFY(restore());
}

bool TestGridImport::dragUrls(const QList<QUrl> &urls, bool drop, bool *dropAccepted)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPointF centre = m_grid->mapToScene(QPointF(m_grid->width() / 2, m_grid->height() / 2));
    const QPoint pos = centre.toPoint();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    const bool entered = enter.isAccepted();
    if (dropAccepted)
        *dropAccepted = false;
    if (entered && drop) {
        QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &move);
        QDropEvent dropEvent(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &dropEvent);
        if (dropAccepted)
            *dropAccepted = dropEvent.isAccepted();
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_window, &leave);
    }
    return entered;
}

bool TestGridImport::waitIdle(int timeout)
{
    return QTest::qWaitFor([this] { return !m_grid->property("importRunning").toBool(); },
                           timeout);
}

// Maps or unmaps the window through a connection of the test's own, and
// waits until the server has done it.
static bool setMapped(QWindow *window, bool mapped)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (mapped)
        xcb_map_window(connection, id);
    else
        xcb_unmap_window(connection, id);
    // A round trip: the request has been carried out when the reply comes.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

bool TestGridImport::minimise()
{
    m_window->showMinimized();
    // What Qt sends for the state goes out first; then, as a window manager
    // would, the window is unmapped (again, should anything map it back).
    for (int attempt = 0; attempt < 5 && m_window->isExposed(); ++attempt) {
        QCoreApplication::processEvents();
        if (!setMapped(m_window, false))
            return false;
        // The loop's own condition judges the outcome.
        (void)QTest::qWaitFor([this] { return !m_window->isExposed(); }, 2000);
    }
    return !m_window->isExposed() && m_window->visibility() == QWindow::Minimized;
}

bool TestGridImport::restore()
{
    m_window->showNormal();
    QCoreApplication::processEvents();
    if (!setMapped(m_window, true))
        return false;
    return QTest::qWaitForWindowExposed(m_window) && m_window->visibility() != QWindow::Minimized;
}

QString TestGridImport::progressText(const char *name) const
{
    QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("progressDialog"));
    QObject *view = dialog ? dialog->property("progressView").value<QObject *>() : nullptr;
    return view ? view->property(name).toString() : QString();
}

int TestGridImport::frameCount() const
{
    QObject *model = m_grid->property("viewModel").value<QObject *>();
    return model ? model->property("count").toInt() : -1;
}

// The file names of the sources in export order, from the model's frame
// entries (the controller copies files from temporary folders into its own).
QStringList TestGridImport::frameSources() const
{
    QStringList sources;
    for (const QVariant &entry : frameEntries())
        sources << QUrl(entry.toMap().value(QStringLiteral("source")).toString()).fileName();
    return sources;
}

void TestGridImport::dropImportsSupportedInOrder()
{
    const QList<QUrl> urls{url(QStringLiteral("b.png")), url(QStringLiteral("notes.txt")),
                           url(QStringLiteral("folder")), url(QStringLiteral("a-folder.png")),
                           url(QStringLiteral("a.png"))};
    bool dropped = false;
    QVERIFY(dragUrls(urls, true, &dropped));
    QVERIFY(dropped);
    QVERIFY(waitIdle());
    QTRY_COMPARE(frameCount(), 2);
    QTRY_COMPARE(frameSources(), (QStringList{QStringLiteral("b.png"), QStringLiteral("a.png")}));
    QObject *undo = m_grid->property("undoMangerStack").value<QObject *>();
    QVERIFY(undo);
    QCOMPARE(undo->property("undoText").toString(), QStringLiteral("Import Images"));
}

void TestGridImport::dragRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("text file") << QStringList{QStringLiteral("notes.txt")};
    QTest::newRow("folder") << QStringList{QStringLiteral("folder")};
    QTest::newRow("folder named like a picture") << QStringList{QStringLiteral("a-folder.png")};
    QTest::newRow("all refused") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("folder"),
                                                QStringLiteral("a-folder.png")};
    QTest::newRow("missing file") << QStringList{QStringLiteral("gone.png")};
}

void TestGridImport::dragRefused()
{
    QFETCH(QStringList, names);
    QList<QUrl> urls;
    for (const QString &name : names)
        urls << url(name);
    QVERIFY(!dragUrls(urls, true));
    QCOMPARE(frameCount(), 0);
    QVERIFY(!m_grid->property("importRunning").toBool());
}

void TestGridImport::dropRefusedWhileImporting()
{
    QVariant started;
    QVERIFY(QMetaObject::invokeMethod(
        m_grid, "importUrls", Q_RETURN_ARG(QVariant, started),
        Q_ARG(QVariant, QVariantList{url(QStringLiteral("b.png")).toString()}),
        Q_ARG(QVariant, -1)));
    QVERIFY(started.toBool());
    QVERIFY(m_grid->property("importRunning").toBool());
    QVERIFY(!dragUrls({url(QStringLiteral("a.png"))}, true));
    QVERIFY(waitIdle());
    QTRY_COMPARE(frameCount(), 1);
    QTRY_COMPARE(frameSources(), QStringList{QStringLiteral("b.png")});
}

// A frame that fails to load counts as processed and leaves the document
// again: the import ends with the good frames, in one undo step, and one
// error record for the broken file.
void TestGridImport::corruptPngStillFinishes()
{
    QFile corrupt(m_dir->filePath(QStringLiteral("corrupt.png")));
    QVERIFY(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR broken", 24);
    corrupt.close();
    QVERIFY(!makePng(QStringLiteral("after.png"), Qt::blue).isEmpty());

    QSignalSpy errors(m_window, SIGNAL(errorEmitted(QVariant)));
    const QVariantList files{url(QStringLiteral("b.png")).toString(),
                             url(QStringLiteral("corrupt.png")).toString(),
                             url(QStringLiteral("after.png")).toString()};
    QVariant started;
    QVERIFY(QMetaObject::invokeMethod(m_grid, "importUrls", Q_RETURN_ARG(QVariant, started),
                                      Q_ARG(QVariant, files), Q_ARG(QVariant, -1)));
    QVERIFY(started.toBool());
    QVERIFY(waitIdle());
    QCOMPARE(frameCount(), 2);
    QTRY_COMPARE(frameSources(), (QStringList{QStringLiteral("b.png"), QStringLiteral("after.png")}));
    int aboutCorrupt = 0;
    for (const QList<QVariant> &arguments : errors) {
        const QVariant record = arguments.value(0);
        const QVariantMap map = record.userType() == qMetaTypeId<QJSValue>()
                                    ? record.value<QJSValue>().toVariant().toMap()
                                    : record.toMap();
        aboutCorrupt += map.value(QStringLiteral("description")).toString().contains(
            QStringLiteral("corrupt.png"));
    }
    QCOMPARE(aboutCorrupt, 1);
}

// The import loads the frames' pictures itself, not through the drawing
// of the window: a minimised window imports to the end as one undo step,
// every frame sized; restored, the tiles show their pictures.
void TestGridImport::goesOnWhileMinimised()
{
    QVERIFY(!makePng(QStringLiteral("c.png"), Qt::yellow, QSize(30, 22)).isEmpty());
    QVERIFY(minimise());

    const QVariantList files{url(QStringLiteral("a.png")).toString(),
                             url(QStringLiteral("b.png")).toString(),
                             url(QStringLiteral("c.png")).toString()};
    QVariant started;
    QVERIFY(QMetaObject::invokeMethod(m_grid, "importUrls", Q_RETURN_ARG(QVariant, started),
                                      Q_ARG(QVariant, files), Q_ARG(QVariant, -1)));
    QVERIFY(started.toBool());
    QVERIFY(waitIdle());
    QVERIFY(!m_window->isExposed());
    QCOMPARE(frameCount(), 3);
    QCOMPARE(frameSources(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"),
                                          QStringLiteral("c.png")}));
    QCOMPARE(frameSizes(), (QList<QSize>{QSize(20, 10), QSize(16, 12), QSize(30, 22)}));
    QObject *undo = m_grid->property("undoMangerStack").value<QObject *>();
    QCOMPARE(undo->property("undoText").toString(), QStringLiteral("Import Images"));

    QVERIFY(restore());
    QTRY_VERIFY(tileDrawn(2, QColor(Qt::yellow)));
    QVERIFY(QMetaObject::invokeMethod(undo, "undo"));
    QCOMPARE(frameCount(), 0);
}

void TestGridImport::gifEndToEnd()
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        QSKIP("ffmpeg is not installed");
    const QString gif = makeGif(ffmpeg, QStringLiteral("count.gif"),
                                QStringLiteral("testsrc=size=32x24:rate=10"), 10);
    QVERIFY(!gif.isEmpty());
    QVERIFY(startImport(gif));
    QVERIFY(waitIdle(120000));
    QCOMPARE(frameCount(), 10);
    QTRY_COMPARE(frameSources().size(), 10);
    const QStringList sources = frameSources();
    QStringList sorted = sources;
    sorted.sort();
    QCOMPARE(sources, sorted);
    QCOMPARE(QSet<QString>(sources.begin(), sources.end()).size(), 10);

    QObject *undo = m_grid->property("undoMangerStack").value<QObject *>();
    QCOMPARE(undo->property("undoText").toString(), QStringLiteral("Import Images"));
    QVERIFY(QMetaObject::invokeMethod(undo, "undo"));
    QCOMPARE(frameCount(), 0);
}

// A few hundred frames of an animation: every frame added in order with its
// size, one undo step; only the tiles on screen take part in rendering, and
// tiles scrolled into view are drawn and report their size.
void TestGridImport::manyFramesOffScreen()
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        QSKIP("ffmpeg is not installed");
    const int count = 300;
    const QString gif = makeGif(ffmpeg, QStringLiteral("many.gif"),
                                QStringLiteral("color=c=0xd00000:size=40x30:rate=25"), count);
    QVERIFY(!gif.isEmpty());
    QVERIFY(startImport(gif));
    QVERIFY(waitIdle(170000));
    QCOMPARE(frameCount(), count);
    const QStringList sources = frameSources();
    QStringList sorted = sources;
    sorted.sort();
    QCOMPARE(sources, sorted);
    QCOMPARE(QSet<QString>(sources.begin(), sources.end()).size(), count);
    // Every frame has its size, also those never drawn.
    const QList<QSize> sizes = frameSizes();
    QCOMPARE(sizes.size(), count);
    QCOMPARE(sizes.count(QSize(40, 30)), count);
    QCOMPARE(m_grid->property("cellWidth").toDouble(), 40.0);

    QObject *base = m_grid->findChild<QObject *>(QStringLiteral("baseImageGridView"));
    QVERIFY(base);
    auto tileFrame = [this](int index) { return tileFrameAt(index); };
    QVERIFY(tileFrame(0));
    // One column: the first cells are on screen, the last ones are not.
    QTRY_VERIFY(tileFrame(0)->property("inView").toBool());
    QVERIFY(!tileFrame(count - 1)->property("inView").toBool());
    int shown = 0;
    for (int i = 0; i < count; ++i)
        shown += tileFrame(i)->property("inView").toBool();
    QVERIFY2(shown > 0 && shown < 40, qPrintable(QString::number(shown)));
    // A frame on screen has its contents (its tile among them), one off
    // screen has none.
    auto tileOf = [&](int index) {
        return tileFrame(index)->findChild<QQuickItem *>(QStringLiteral("tile"));
    };
    QTRY_VERIFY(tileOf(0));
    QVERIFY(tileFrame(0)->property("contentItem").value<QQuickItem *>());
    QVERIFY(!tileOf(count - 1));
    QVERIFY(!tileFrame(count - 1)->property("contentItem").value<QQuickItem *>());

    // Scrolled to the end, the last tile is drawn with its picture.
    QQuickItem *flickable = m_window->findChild<QQuickItem *>(QStringLiteral("canvasFlickable"));
    QVERIFY(flickable);
    flickable->setProperty("contentY", flickable->property("contentHeight").toDouble()
                                           - flickable->height());
    QTRY_VERIFY(tileFrame(count - 1)->property("inView").toBool());
    QTRY_VERIFY(!tileFrame(0)->property("inView").toBool());
    QTRY_VERIFY(!tileOf(0));
    QVERIFY(!tileFrame(0)->property("contentItem").value<QQuickItem *>());
    QVERIFY(tileOf(count - 1));
    const QImage last(QUrl(tileFrame(count - 1)->property("imageSource").toString()).toLocalFile());
    QVERIFY(!last.isNull());
    QTRY_VERIFY(tileDrawn(count - 1, last.pixelColor(last.width() / 2, last.height() / 2)));

    // Every frame selected while the last ones are on screen: the first
    // tile, scrolled back into view, shows its highlight.
    QVERIFY(QMetaObject::invokeMethod(m_grid, "selectAllFrames"));
    QVERIFY(tileFrame(count - 1)->property("isHighlighted").toBool());
    flickable->setProperty("contentY", 0.0);
    QTRY_VERIFY(tileFrame(0)->property("inView").toBool());
    QTRY_VERIFY(tileFrame(0)->property("isHighlighted").toBool());
    QQuickItem *highlight = tileFrame(0)->findChild<QQuickItem *>(QStringLiteral("tileHighlight"));
    QVERIFY(highlight);
    QVERIFY(highlight->isVisible());
    QVERIFY(QMetaObject::invokeMethod(m_grid, "deselectAll"));
    QVERIFY(!tileFrame(0)->property("isHighlighted").toBool());

    QObject *undo = m_grid->property("undoMangerStack").value<QObject *>();
    QCOMPARE(undo->property("undoText").toString(), QStringLiteral("Import Images"));
    QVERIFY(QMetaObject::invokeMethod(undo, "undo"));
    QCOMPARE(frameCount(), 0);
    QVERIFY(!undo->property("undoAllowed").toBool());

    // Redone, the rows come back without their sizes: every one gets its
    // size again, also those whose frames are off screen and have no tile.
    QVERIFY(QMetaObject::invokeMethod(undo, "redo"));
    QCOMPARE(frameCount(), count);
    QTRY_COMPARE(frameSizes().count(QSize(40, 30)), count);
    QCOMPARE(frameSources(), sources);
    QTRY_VERIFY(!tileFrame(count - 1)->property("inView").toBool());
    QCOMPARE(tileFrame(count - 1)->property("contentItem").value<QObject *>(), nullptr);
}

QList<QSize> TestGridImport::frameSizes() const
{
    QList<QSize> sizes;
    for (const QVariant &entry : frameEntries())
        sizes << entry.toMap().value(QStringLiteral("imageSize")).toSizeF().toSize();
    return sizes;
}

QVariantList TestGridImport::frameEntries() const
{
    QObject *model = m_grid->property("viewModel").value<QObject *>();
    if (!model)
        return QVariantList();
    QVariant json = model->property("json");
    if (json.userType() == qMetaTypeId<QJSValue>())
        json = json.value<QJSValue>().toVariant();
    return json.toList();
}

QQuickItem *TestGridImport::tileFrameAt(int index) const
{
    QObject *repeater = m_grid->property("repeaterGrid").value<QObject *>();
    QQuickItem *item = nullptr;
    if (repeater)
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
    return item;
}

// The GIF of an ffmpeg source (lavfi) with the number of frames; "" when
// ffmpeg failed.
QString TestGridImport::makeGif(const QString &ffmpeg, const QString &name, const QString &source,
                                int frames) const
{
    const QString gif = m_dir->filePath(name);
    QProcess make;
    make.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                        QStringLiteral("-frames:v"), QString::number(frames), gif});
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        return QString();
    return gif;
}

// Starts importing the file through the grid; false when it was refused.
bool TestGridImport::startImport(const QString &file)
{
    QVariant started;
    return QMetaObject::invokeMethod(m_grid, "importUrls", Q_RETURN_ARG(QVariant, started),
                                     Q_ARG(QVariant, QVariantList{QUrl::fromLocalFile(file).toString()}),
                                     Q_ARG(QVariant, -1))
           && started.toBool();
}

// Whether the tile of the frame at index shows a picture of the colour's
// hue in the window as drawn.
bool TestGridImport::tileDrawn(int index, const QColor &color) const
{
    QQuickItem *frame = tileFrameAt(index);
    QQuickItem *tile = frame ? frame->findChild<QQuickItem *>(QStringLiteral("tile")) : nullptr;
    if (!tile || tile->width() <= 2)
        return false;
    // Near the bottom-right corner: the frame number sits at the top-left.
    const QPointF centre = tile->mapToScene(QPointF(tile->width() * 0.85, tile->height() * 0.85));
    const QImage shot = m_window->grabWindow();
    const qreal ratio = m_window->effectiveDevicePixelRatio();
    const QPoint at = (centre * ratio).toPoint();
    if (!shot.rect().contains(at))
        return false;
    const QColor seen = shot.pixelColor(at);
    // The picture's hue, strongly saturated: not the grey checkerboard or
    // the background (decoders may differ in the gamma they apply).
    const int hueDistance = qAbs(seen.hue() - color.hue()) % 360;
    return seen.saturation() > 200 && qMin(hueDistance, 360 - hueDistance) <= 10;
}

QTEST_APPLESS_MAIN(TestGridImport)
#include "tst_gridimport.moc"
