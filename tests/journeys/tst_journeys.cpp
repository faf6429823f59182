// The whole program as a user drives it: the real start-up with the real
// main.qml, real input on the window, real ffmpeg, FreeImage and files.
// Each journey is its own ctest entry (one process each, on a display of its
// own: see owndisplay.sh); run one by name:
//
//     tst_journeys movieToSheet
//
// Journey 4 restarts the program: the test runs this executable again as
// the program (TW_JOURNEY_CHILD names what the child does), with the same
// XDG_CONFIG_HOME.
//
// With TW_SCREENSHOT_DIR set, `tst_journeys screenshots` writes one picture
// per state a user sees into that folder (scripts/screenshots.sh).

#include "journeyapp.h"
#include "journeyinputs.h"

#include "controller/tw.h"

#include <QQmlApplicationEngine>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace JourneyInputs;

namespace {

// Absolute path of this executable, set first thing in main, so journey 4 can start itself again
// as a child program from any working folder.
QString g_self; // this executable, for the children of journey 4
// The arguments the program's start-up gets: only a name, never the test function names or options
// that reach main's argv and go to QTest::qExec.
int g_argc = 1;
char g_argv0[] = "tst_journeys";
char *g_argv[] = {g_argv0, nullptr};

// Every file below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList list;
    // Hidden and system files are listed too, so any file an export leaves behind shows up. The
    // sorted list lets two snapshots be compared with QCOMPARE.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        list.append(QDir(folder).relativeFilePath(it.next()));
    list.sort();
    return list;
}

// Answers the program's save dialog with path, as the user choosing it.
void answerSaveDialogsWith(const QString &path)
{
    // The runner takes the place of running the save dialog: it selects path and reports Accepted
    // without showing anything. It stays installed until cleanup clears it or a later call
    // replaces it.
    Tilewright::getTW()->setSaveDialogRunner([path](QFileDialog &dialog) {
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

} // namespace

// Each private slot is one journey on a freshly started program. init gives every journey an empty
// temporary folder, and cleanup ends the program and fails the journey on any logged QML warning.
// The helpers read the document by evaluating JavaScript in the main window and drive it through
// JourneyApp's real input.
class TestJourneys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void movieToSheet();
    void sheetToGif();
    void editUndoExport();
    void preferencesSurvive();
    void badInputIsTold();
    void clearAsksFirst();
    void everyShortcutOnce();

    void screenshots();

private:
    // Creates the program anew in m_app; a journey calls it once, after writing its inputs.
    bool startApp();
    // The tile of document position index (a TileFrame delegate).
    QQuickItem *tile(int index) const;
    QPointF tileCentre(int index) const;
    QStringList documentSources() const;
    QStringList documentNames() const;
    int frameCount() const;
    bool importRunning() const;
    // Drops files on the canvas and waits until the import has ended.
    bool dropAndWait(const QStringList &paths, int expectedCount, int timeoutMs = 60000);
    // Clicks a button of a dialog by its text.
    bool clickButton(QObject *scope, const QString &text);
    // Types text into a text field or spin box (selecting what it holds).
    void typeInto(QQuickItem *field, const QString &text);
    // The child roles of journey 4.
    QString dir(const QString &name) const;

    // Stays null until startApp, so cleanup skips the warning check for a journey that never
    // started the program.
    std::unique_ptr<JourneyApp> m_app;
    // Replaced by init before each journey; destroying a QTemporaryDir removes its folder and
    // everything written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// ---------------------------------------------------------------------------
// set-up

void TestJourneys::init()
{
    // Replacing the previous journey's QTemporaryDir deletes that journey's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJourneys::cleanup()
{
    // The warnings are taken before the program is destroyed. The save dialog runner is cleared so
    // the next journey does not inherit it. The check comes after reset because a failing QVERIFY2
    // returns at once, and the program must end regardless.
    if (m_app) {
        const QStringList warnings = JourneyApp::qmlWarnings();
        Tilewright::getTW()->setSaveDialogRunner({});
        m_app.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(QStringLiteral("QML warnings:\n") + warnings.join('\n')));
    }
}

bool TestJourneys::startApp()
{
    // A failed start still leaves m_app set, so cleanup ends it and checks its warnings.
    m_app = std::make_unique<JourneyApp>();
    if (!m_app->start(g_argc, g_argv))
        return false;
    // Double clicks must not open a file browser on the test machine.
    Tilewright::getTW()->setFolderOpener([](const QUrl &) { return true; });
    return true;
}

QString TestJourneys::dir(const QString &name) const
{
    // Makes the named folder, with its parents, inside the journey's temporary folder and gives
    // its path; a mkpath failure is not reported.
    const QString path = m_dir->filePath(name);
    QDir().mkpath(path);
    return path;
}

QQuickItem *TestJourneys::tile(int index) const
{
    QQuickItem *grid = m_app->item(QStringLiteral("baseImageGridView"));
    if (!grid)
        return nullptr;
    // Only children carrying both visualIndex and objID count as tiles, so other children of the
    // grid view are passed over. The result is null while the delegate is not made yet, which is
    // why callers wrap tile() in QTRY_VERIFY.
    for (QQuickItem *child : grid->childItems()) {
        const QVariant visual = child->property("visualIndex");
        if (visual.isValid() && visual.toInt() == index && child->property("objID").isValid())
            return child;
    }
    return nullptr;
}

QPointF TestJourneys::tileCentre(int index) const
{
    // The tile's centre in window coordinates, where clicks and drags aim.
    return JourneyApp::scenePos(tile(index));
}

// The file names of the document's frames, in order (imported stills are
// copied into the program's own temporary folder first).
QStringList TestJourneys::documentNames() const
{
    QStringList names;
    for (const QString &source : documentSources())
        names.append(QUrl(source).fileName());
    return names;
}

QStringList TestJourneys::documentSources() const
{
    // The list is built in JavaScript because model.get(i) returns an object per row. String()
    // turns each imageFrame URL into text, and the returned array arrives as a QVariantList that
    // toStringList converts.
    return m_app->eval(QStringLiteral(
                           "(function () { var m = documentView.viewModel; var l = [];"
                           " for (var i = 0; i < m.count; ++i) l.push(String(m.get(i).imageFrame));"
                           " return l })()"))
        .toStringList();
}

int TestJourneys::frameCount() const
{
    return m_app->eval(QStringLiteral("documentView.viewModel.count")).toInt();
}

bool TestJourneys::importRunning() const
{
    return m_app->eval(QStringLiteral("documentView.importRunning")).toBool();
}

bool TestJourneys::dropAndWait(const QStringList &paths, int expectedCount, int timeoutMs)
{
    // The drop lands at the centre of canvasArea. A missing canvas or a refused drop returns false
    // at once, and the warning tells whether the drag's enter was already refused.
    QQuickItem *area = m_app->item(QStringLiteral("canvasArea"));
    if (!area)
        return false;
    const JourneyApp::DropResult dropped = m_app->dropUrls(urls(paths), JourneyApp::scenePos(area));
    if (!dropped.dropAccepted) {
        qWarning("drop refused (enter accepted: %d)", int(dropped.enterAccepted));
        return false;
    }
    // The import has ended for the user when its progress dialog is gone.
    const bool done = JourneyApp::waitFor(
        [&] {
            // All three must hold at the same moment. Reaching the frame count while importRunning
            // is still true, or while the progress dialog still shows, does not end the wait. A
            // drop that should fail in part passes the number of frames expected to survive.
            return !importRunning() && frameCount() == expectedCount
                   && !m_app->eval(QStringLiteral("progressDialog.visible")).toBool();
        },
        timeoutMs);
    // On timeout, all three values are logged so a failing run shows which one was off.
    if (!done)
        qWarning("import ended with %d frames (running: %d, progress shown: %d), expected %d", frameCount(),
                 int(importRunning()), int(m_app->eval(QStringLiteral("progressDialog.visible")).toBool()),
                 expectedCount);
    // A short settle after success lets reports queued by the import arrive before the journey's
    // next step.
    JourneyApp::settle(100);
    return done;
}

bool TestJourneys::clickButton(QObject *scope, const QString &text)
{
    QObject *found = nullptr;
    // Only visible items whose class name contains "Button" and whose text matches exactly are
    // candidates; the first in QObject child order wins.
    for (QQuickItem *candidate : scope->findChildren<QQuickItem *>()) {
        if (candidate->isVisible()
            && QString::fromLatin1(candidate->metaObject()->className()).contains(QLatin1String("Button"))
            && candidate->property("text").toString() == text) {
            found = candidate;
            break;
        }
    }
    if (!found) {
        // Popups keep their footer outside their QObject children.
        QVariant footer = scope->property("footer");
        // The f != scope check stops the recursion when a footer property returns the object
        // itself. A scope with no footer gives an invalid QVariant and so false.
        if (QObject *f = footer.value<QObject *>())
            if (f != scope)
                return clickButton(f, text);
        return false;
    }
    auto *button = qobject_cast<QQuickItem *>(found);
    // A disabled button gives false and is not clicked, so the caller's QVERIFY fails instead of a
    // click landing on nothing.
    if (!button->isEnabled())
        return false;
    m_app->click(button);
    return true;
}

void TestJourneys::typeInto(QQuickItem *field, const QString &text)
{
    // The click focuses the field. Ctrl+A then selects what it holds, so the typed characters
    // replace it, and Return commits the value. Characters pass through toLatin1, so only Latin-1
    // text is typed as written.
    m_app->click(field);
    m_app->key(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(m_app->window(), c.toLatin1());
    m_app->key(Qt::Key_Return);
}

// ---------------------------------------------------------------------------
// 1. Movie to sheet

void TestJourneys::movieToSheet()
{
    // The reference frames come from ffmpeg before the program starts. With 48 frames, 8 columns
    // later give exactly 6 rows.
    const QString movie = m_dir->filePath(QStringLiteral("movie.mp4"));
    QVERIFY(makeMovie(movie, 48, QSize(160, 120)));
    const QString reference = dir(QStringLiteral("reference"));
    QVERIFY(ffmpegFrames(movie, reference));
    QCOMPARE(QDir(reference).entryList({QStringLiteral("*.png")}).size(), 48);

    QVERIFY(startApp());
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer whole; // from the drop to the written sheet (bench/journey.sh reads it)
    whole.start();
    QVERIFY(dropAndWait({movie}, 48));
    qInfo("import of 48 frames: %lld ms", clock.elapsed());

    // 48 tiles, in frame order: the sources are the numbered frame files.
    QTRY_VERIFY(tile(47) != nullptr);
    const QStringList sources = documentSources();
    QCOMPARE(sources.size(), 48);
    // Sorting a copy and comparing it with the original requires that the document already holds
    // its sources in name order.
    QStringList sorted = sources;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    QCOMPARE(sources, sorted);

    // One undo step: one Undo empties the document, one Redo brings all back.
    QCOMPARE(m_app->eval(QStringLiteral("documentView.undoMangerStack.undoText")).toString(),
             QStringLiteral("Import Images"));
    // Ctrl+Z must undo the whole import as one step (48 frames to 0). Ctrl+Shift+Z redoes it, and
    // the sources must come back identical and in the same order.
    m_app->key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(frameCount(), 0);
    m_app->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(frameCount(), 48);
    QCOMPARE(documentSources(), sources);

    // Trim Extra Alpha.
    m_app->key(Qt::Key_T, Qt::ControlModifier);
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.undoMangerStack.undoText")).toString(),
                 QStringLiteral("Trim Frames"));

    // Columns = 8 in the sidebar.
    QQuickItem *sidebar = m_app->item(QStringLiteral("propertiesView"));
    QVERIFY(sidebar);
    // The first visible propertySpinBox under the sidebar is taken as its Columns box.
    QQuickItem *columnsBox = m_app->visibleItem(QStringLiteral("propertySpinBox"), sidebar);
    QVERIFY2(columnsBox, "the Columns spin box of the sidebar");
    typeInto(columnsBox, QStringLiteral("8"));
    // With 48 frames and 8 columns, the model must report 48 / 8 = 6 rows.
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.viewModel.columns")).toInt(), 8);
    QCOMPARE(m_app->eval(QStringLiteral("documentView.viewModel.rows")).toInt(), 6);

    // Export as Sheet, PNG, into the temporary folder.
    const QString sheetPath = m_dir->filePath(QStringLiteral("out/sheet.png"));
    // The out folder is made first. When Ctrl+Shift+E's export asks where to save, the dialog is
    // answered with sheetPath.
    QDir().mkpath(m_dir->filePath(QStringLiteral("out")));
    answerSaveDialogsWith(sheetPath);
    clock.restart();
    m_app->key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QObject *dialog = m_app->find(QStringLiteral("exportAsSheetDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    // If the format box already shows png, the second expression is never evaluated. Otherwise it
    // selects png by its index in saveExt, and -1 (no png offered) fails the check.
    QVERIFY(m_app->eval(QStringLiteral("sheetsOutDialogID.saveExt[sheetsOutDialogID.formatBox.currentIndex]"))
                .toString()
                .compare(QStringLiteral("png"), Qt::CaseInsensitive)
            == 0
            || m_app->eval(QStringLiteral("(function () { var i = sheetsOutDialogID.saveExt.indexOf('png');"
                                          " sheetsOutDialogID.formatBox.currentIndex = i; return i })()"))
                       .toInt()
                   >= 0);
    QVERIFY(clickButton(dialog, QStringLiteral("Export")));
    // The export counts as finished once the file exists, waited for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sheetPath), 30000);
    qInfo("export of the sheet: %lld ms", clock.elapsed());
    qInfo("drop to written sheet: %lld ms", whole.elapsed());

    const QImage sheet(sheetPath);
    QVERIFY(!sheet.isNull());
    const QSize cell(m_app->eval(QStringLiteral("documentView.viewModel.cellWidth")).toInt(),
                     m_app->eval(QStringLiteral("documentView.viewModel.cellHeight")).toInt());
    QVERIFY(cell.width() > 0 && cell.height() > 0);
    // The sheet must be exactly 8 cells by 6: a 160x120 cell would make it 1280x720.
    QCOMPARE(sheet.size(), QSize(8 * cell.width(), 6 * cell.height()));

    // Each cell holds its frame: the trimmed part of ffmpeg's own frame,
    // centred; H.264 is lossy, so the two decodes may differ by noise only.
    for (int i = 0; i < 48; ++i) {
        // Each frame's trim rectangle comes back as a Qt.rect so that it converts to QRect.
        const QRect trim = m_app->eval(QStringLiteral("(function () { var r = documentView.viewModel.get(%1)"
                                                      ".imageTrimRect; return Qt.rect(r.x, r.y, r.width, r.height) })()")
                                           .arg(i))
                               .toRect();
        // Reference names are 1-based and zero-padded: frame 0 reads f001.png and frame 47 reads
        // f048.png.
        const QImage frame(QDir(reference).filePath(QStringLiteral("f%1.png").arg(i + 1, 3, 10, QLatin1Char('0'))));
        QVERIFY(!frame.isNull());
        // The trim is used only when it is valid and smaller than the frame in some direction;
        // otherwise the whole frame is compared.
        const QRect cut = trim.isValid() && (trim.width() < frame.width() || trim.height() < frame.height())
                              ? trim
                              : frame.rect();
        // A frame narrower than its cell is offset by the difference of the two halves: a 160-wide
        // cell and a 150-wide cut give dx = 80 - 75 = 5. A cut as wide as the cell starts at 0.
        // Frame i sits at column i % 8, row i / 8, so frame 10 is in column 2, row 1.
        const int dx = cut.width() < cell.width() ? cell.width() / 2 - cut.width() / 2 : 0;
        const int dy = cut.height() < cell.height() ? cell.height() / 2 - cut.height() / 2 : 0;
        const QPoint at((i % 8) * cell.width() + dx, (i / 8) * cell.height() + dy);
        const QImage got = sheet.copy(QRect(at, cut.size()));
        const QImage want = frame.copy(cut);
        // A mean below 3 per channel leaves room for the two decodes of the lossy movie to differ.
        const double mean = meanChannelDifference(got, want);
        QVERIFY2(mean < 3.0, qPrintable(QStringLiteral("cell %1 differs from its frame by %2 on average")
                                            .arg(i).arg(mean)));
        // And it is not its neighbour's frame (testsrc moves every frame).
        if (i > 0) {
            // The cell must be further from the previous frame than from its own: for i = 1, the
            // previous frame is f001.png.
            const QImage previous(QDir(reference).filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(meanChannelDifference(got, previous.copy(cut)) > mean);
        }
    }
}

// ---------------------------------------------------------------------------
// 2. Sheet to GIF

void TestJourneys::sheetToGif()
{
    const QString sheetPath = m_dir->filePath(QStringLiteral("sheet.png"));
    // 4 x 4 cells of 64x64 make a 256x256 sheet, with cell i filled with cellColour(i).
    QVERIFY(writePng(sheet(4, 4, QSize(64, 64)), sheetPath));

    QVERIFY(startApp());
    QVERIFY(dropAndWait({sheetPath}, 1));
    QTRY_VERIFY(tile(0) != nullptr);

    // Select the frame, Slice Frame (Ctrl+K), 4 rows and 4 columns, OK.
    m_app->clickAt(tileCentre(0));
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.selectedItemCount")).toInt(), 1);
    m_app->key(Qt::Key_K, Qt::ControlModifier);
    QObject *slice = m_app->find(QStringLiteral("sliceDialog"));
    QVERIFY(slice);
    QTRY_VERIFY(slice->property("opened").toBool());
    QObject *fields = m_app->find(QStringLiteral("sliceFields"));
    QVERIFY(fields);
    QQuickItem *rowsBox = nullptr;
    QQuickItem *columnsBox = nullptr;
    // The Rows box is the spin box under leftField and the Columns box the one under rightField.
    // If a field is missing its box stays null, and the QVERIFY2 below fails.
    if (QObject *left = m_app->findUnder(fields, QStringLiteral("leftField")))
        rowsBox = m_app->visibleItem(QStringLiteral("propertySpinBox"), left);
    if (QObject *right = m_app->findUnder(fields, QStringLiteral("rightField")))
        columnsBox = m_app->visibleItem(QStringLiteral("propertySpinBox"), right);
    QVERIFY2(rowsBox && columnsBox, "the Rows and Columns boxes of the slice dialog");
    typeInto(rowsBox, QStringLiteral("4"));
    typeInto(columnsBox, QStringLiteral("4"));
    // The dialog's own rows and columns properties must take the typed values before OK is
    // clicked.
    QTRY_COMPARE(slice->property("rows").toInt(), 4);
    QTRY_COMPARE(slice->property("columns").toInt(), 4);
    QVERIFY(clickButton(slice, QStringLiteral("OK")));
    // The 4 x 4 slices, 16 frames, take the place of the single sheet frame.
    QTRY_COMPARE(frameCount(), 16);
    QTRY_VERIFY(!slice->property("visible").toBool());

    // Export as Movie, GIF, 12 frames per second.
    const QString gif = m_dir->filePath(QStringLiteral("out.gif"));
    answerSaveDialogsWith(gif);
    m_app->key(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QObject *dialog = m_app->find(QStringLiteral("exportAsMovieDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Selects gif in the format box; -1 means the dialog offers no gif, and the check fails.
    QVERIFY(m_app->eval(QStringLiteral("(function () { var i = movieExportID.saveExt.indexOf('gif');"
                                       " if (i >= 0) movieExportID.formatBox.currentIndex = i; return i })()"))
                .toInt()
            >= 0);
    QQuickItem *rate = m_app->visibleItem(QStringLiteral("frameRateBox"), dialog);
    QVERIFY(rate);
    // The rate box gets keyboard focus so Up and Down step its value toward 12 from either side.
    // At most 120 presses are made before the value is checked.
    rate->forceActiveFocus(Qt::TabFocusReason);
    for (int guard = 0; guard < 120 && rate->property("value").toInt() != 12; ++guard)
        m_app->key(rate->property("value").toInt() > 12 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(rate->property("value").toInt(), 12);
    QVERIFY(clickButton(dialog, QStringLiteral("Export")));
    QObject *progress = m_app->find(QStringLiteral("progressDialog"));
    QVERIFY(progress);
    // The export ends with the progress dialog open and its OK enabled.
    QQuickItem *ok = m_app->item(QStringLiteral("progressOkButton"));
    QVERIFY(ok);
    // The export is finished once the GIF has bytes and the progress dialog's OK is enabled,
    // waited for up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(gif).size() > 0 && ok->isEnabled(), 60000);

    const Probe probed = probe(gif);
    // ffprobe must count one frame per slice. For the rate, a delay of 8 hundredths gives 12.5
    // fps, which is within the 0.6 allowed; 9 hundredths would give about 11.1.
    QCOMPARE(probed.frames, 16);
    // GIF keeps delays in hundredths of a second: 12 fps is as near as that allows.
    QVERIFY2(qAbs(probed.fps - 12.0) < 0.6, qPrintable(QString::number(probed.fps)));

    const QString frames = dir(QStringLiteral("gifframes"));
    // -vsync 0 passes each decoded GIF frame through once, neither duplicated nor dropped to meet
    // a rate, so g01.png to g16.png match the 16 cells in order.
    QVERIFY(run(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-i"), gif, QStringLiteral("-vsync"), QStringLiteral("0"),
                                           QDir(frames).filePath(QStringLiteral("g%02d.png"))}));
    for (int i = 0; i < 16; ++i) {
        const QImage frame(QDir(frames).filePath(QStringLiteral("g%1.png").arg(i + 1, 2, 10, QLatin1Char('0'))));
        QVERIFY2(!frame.isNull(), qPrintable(QString::number(i)));
        // The centre pixel of each frame is compared channel by channel with cellColour(i); up to
        // 12 per channel is accepted.
        const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        const QColor want = cellColour(i);
        const int diff = qMax(qAbs(centre.red() - want.red()),
                              qMax(qAbs(centre.green() - want.green()), qAbs(centre.blue() - want.blue())));
        QVERIFY2(diff <= 12, qPrintable(QStringLiteral("frame %1 centre %2, cell colour %3")
                                            .arg(i).arg(centre.name(), want.name())));
    }
    // Closes the progress dialog with its OK; this fails if OK is missing or disabled.
    QVERIFY(clickButton(progress, QStringLiteral("OK")));
}

// ---------------------------------------------------------------------------
// 3. Edit, undo, export

void TestJourneys::editUndoExport()
{
    // Five stills growing from 40x30 to 56x38, each marked with the colour two places on, so every
    // frame differs in both size and picture.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QStringList stills;
    for (int i = 0; i < 5; ++i) {
        const QString path = m_dir->filePath(QStringLiteral("still%1.png").arg(i));
        QVERIFY(writePng(JourneyInputs::still(QSize(40 + 4 * i, 30 + 2 * i), colours[i], colours[(i + 2) % 5]), path));
        // Only file names are kept, because documentNames gives names, not paths.
        stills.append(QFileInfo(path).fileName());
    }
    QStringList paths;
    for (const QString &s : stills)
        paths.append(m_dir->filePath(s));

    QVERIFY(startApp());
    QVERIFY(dropAndWait(paths, 5));
    QCOMPARE(documentNames(), stills);
    QTRY_VERIFY(tile(4) != nullptr);
    // The grid lays out five frames in one row once they are loaded.
    m_app->eval(QStringLiteral("documentView.viewModel.setColumns(5)"));
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.viewModel.columns")).toInt(), 5);
    JourneyApp::settle(1200); // tiles glide to their cells

    // Each letter names a still by its first position: a is still0.png, e is still4.png.
    const QString a = stills[0], b = stills[1], c = stills[2], d = stills[3], e = stills[4];

    // Drag frame 0 after frame 4.
    m_app->drag(tileCentre(0), tileCentre(4), 30);
    QTRY_COMPARE(documentNames(), (QStringList{b, c, d, e, a}));
    JourneyApp::settle(1200);

    // Cut frames 1 and 2, paste them after frame 0.
    m_app->clickAt(tileCentre(1));
    // Ctrl+click adds tile 2 to the selection of tile 1, so c and d are selected.
    m_app->clickAt(tileCentre(2), Qt::LeftButton, Qt::ControlModifier);
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.selectedItemCount")).toInt(), 2);
    m_app->key(Qt::Key_X, Qt::ControlModifier);
    QTRY_COMPARE(documentNames(), (QStringList{b, e, a}));
    JourneyApp::settle(1200);
    // After the cut, b is at position 0; selecting it and pasting puts c and d back after it.
    m_app->clickAt(tileCentre(0));
    QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.selectedItemCount")).toInt(), 1);
    m_app->key(Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(documentNames(), (QStringList{b, c, d, e, a}));

    // Undo three times, Redo once.
    m_app->key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(documentNames(), (QStringList{b, e, a}));
    m_app->key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(frameCount(), 4);
    m_app->key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(documentNames(), (QStringList{b, c, d, e, a}));
    m_app->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(frameCount(), 4);
    // The sources of the four frames left after Redo, in document order; the export is checked
    // against them.
    const QStringList shown = documentSources();

    // Export Frames as PNG with the prefix "f".
    const QString out = dir(QStringLiteral("frames"));
    m_app->key(Qt::Key_E, Qt::ControlModifier);
    QObject *dialog = m_app->find(QStringLiteral("exportAsFileDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QQuickItem *prefix = m_app->visibleItem(QStringLiteral("prefixField"), dialog);
    QVERIFY(prefix);
    typeInto(prefix, QStringLiteral("f"));
    QCOMPARE(prefix->property("text").toString(), QStringLiteral("f"));
    QVERIFY(m_app->eval(QStringLiteral("(function () { var i = fileDialogOutID.saveExt.indexOf('png');"
                                       " if (i >= 0) fileDialogOutID.formatBox.currentIndex = i; return i })()"))
                .toInt()
            >= 0);
    // The folder chooser's own accept function, with the chosen folder.
    m_app->eval(QStringLiteral("fileDialogOutID.folderChosen(\"%1\")").arg(QUrl::fromLocalFile(out).toString()));
    QQuickItem *exportButton = m_app->item(QStringLiteral("exportFramesButton"));
    QVERIFY(exportButton);
    QTRY_VERIFY(exportButton->isEnabled());
    m_app->click(exportButton);
    // Waits until the folder holds one file per frame.
    QTRY_COMPARE(QDir(out).entryList(QDir::Files).size(), shown.size());

    const QSize cell(m_app->eval(QStringLiteral("documentView.viewModel.cellWidth")).toInt(),
                     m_app->eval(QStringLiteral("documentView.viewModel.cellHeight")).toInt());
    QStringList expectedNames;
    // Files are named prefix plus position, f0.png to f3.png. Both lists are sorted, so only the
    // set of names is compared.
    for (int i = 0; i < shown.size(); ++i)
        expectedNames.append(QStringLiteral("f%1.png").arg(i));
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    expectedNames.sort();
    QCOMPARE(written, expectedNames);
    for (int i = 0; i < shown.size(); ++i) {
        // Every file has the document's cell size, its frame centred in it
        // (offsets counted from the left and from the bottom) on transparency.
        const QImage got(QDir(out).filePath(QStringLiteral("f%1.png").arg(i)));
        const QImage source(QUrl(shown[i]).toLocalFile());
        QCOMPARE(got.size(), cell);
        QImage want(cell, QImage::Format_ARGB32);
        want.fill(Qt::transparent);
        // Example: a 56x38 cell and a 40x30 source give dx = 28 - 20 = 8 and dy = 19 - 15 = 4,
        // drawn at y = 38 - 4 - 30 = 4. With a 37-high cell, dy = 18 - 15 = 3 and y = 37 - 3 - 30
        // = 4, one pixel lower than counting from the top would place it.
        const int dx = source.width() < cell.width() ? cell.width() / 2 - source.width() / 2 : 0;
        const int dy = source.height() < cell.height() ? cell.height() / 2 - source.height() / 2 : 0;
        QPainter painter(&want);
        // Source composition copies the source pixels, alpha included, instead of blending them
        // onto the transparent background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dx, cell.height() - dy - source.height(), source);
        painter.end();
        // The match must be exact to the last bit of every channel.
        QVERIFY2(maxChannelDifference(got, want) == 0,
                 qPrintable(QStringLiteral("f%1.png is not %2").arg(i).arg(QUrl(shown[i]).fileName())));
    }
}

// ---------------------------------------------------------------------------
// 4. Preferences survive

namespace {

// What a round sets and then expects to read back after a restart; roundPreferences overwrites
// every field.
struct Preferences
{
    bool dark = true;
    QColor primary;
    QColor secondary;
    QColor highlight;
    int fps = 32;
};

Preferences roundPreferences(int round)
{
    Preferences p;
    p.dark = true;
    // Round 0 and round 1 use different values, so round 1 cannot pass by reading what round 0
    // wrote.
    p.primary = round == 0 ? QColor(QStringLiteral("#204080")) : QColor(QStringLiteral("#802040"));
    p.secondary = round == 0 ? QColor(QStringLiteral("#ffe0a0")) : QColor(QStringLiteral("#a0ffe0"));
    p.highlight = round == 0 ? QColor(QStringLiteral("#00c000")) : QColor(QStringLiteral("#c000c0"));
    p.fps = round == 0 ? 12 : 47;
    return p;
}

} // namespace

void TestJourneys::preferencesSurvive()
{
    // Round 0 lets the child quit normally after Apply. Round 1 kills it 100 ms after Apply, so
    // the settings must already be kept by then.
    for (int round = 0; round < 2; ++round) {
        const bool kill = round == 1;
        // Each round has its own XDG_CONFIG_HOME folder, so nothing written in round 0 is found in
        // round 1.
        const QString config = dir(QStringLiteral("config%1").arg(round));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("TW_JOURNEY_ROUND"), QString::number(round));

        // The user sets the preferences and applies them; then quits, or the
        // program is killed 100 ms after Apply.
        QProcess child;
        child.setProcessEnvironment(env);
        env.insert(QStringLiteral("TW_JOURNEY_CHILD"), kill ? QStringLiteral("apply-wait")
                                                            : QStringLiteral("apply-quit"));
        // The child's environment carries the round number and its role in TW_JOURNEY_CHILD; main
        // sees the role and runs runPreferencesChild instead of the tests. Standard error passes
        // through to this process, and standard output is read for the child's marker lines.
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(g_self, QStringList());
        QVERIFY(child.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // Reads the child's output in 200 ms waits until the APPLIED line arrives, 60 s pass, or
        // the child stops running.
        while (!out.contains("APPLIED\n") && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        QVERIFY2(out.contains("APPLIED\n"), out.constData());
        if (kill) {
            QTest::qSleep(100);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        } else {
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        // After a restart all are back.
        QProcess check;
        // The same environment, with the role changed to report, starts a third process on the
        // same config folder.
        env.insert(QStringLiteral("TW_JOURNEY_CHILD"), QStringLiteral("report"));
        check.setProcessEnvironment(env);
        check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        check.start(g_self, QStringList());
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 0);
        const QByteArray report = check.readAllStandardOutput();
        const int start = report.indexOf("REPORT ");
        QVERIFY2(start >= 0, report.constData());
        const QJsonObject got =
            QJsonDocument::fromJson(report.mid(start + 7, report.indexOf('\n', start) - start - 7)).object();
        const Preferences want = roundPreferences(round);
        const QString what = kill ? QStringLiteral("killed after Apply") : QStringLiteral("quit after Apply");
        // Dark mode, the three colours, the stored rate and the spin box showing it must all come
        // back as the round set them.
        QVERIFY2(got.value(QStringLiteral("isdarkMode")).toBool() == want.dark, qPrintable(what));
        QCOMPARE(QColor(got.value(QStringLiteral("primaryTileColor")).toString()), want.primary);
        QCOMPARE(QColor(got.value(QStringLiteral("secondaryTileColor")).toString()), want.secondary);
        QCOMPARE(QColor(got.value(QStringLiteral("highlightColor")).toString()), want.highlight);
        QCOMPARE(got.value(QStringLiteral("previewFps")).toInt(), want.fps);
        QCOMPARE(got.value(QStringLiteral("previewSpinBox")).toInt(), want.fps);
        // The window is drawn dark: the toolbar's dark background.
        QCOMPARE(QColor(got.value(QStringLiteral("toolbarPixel")).toString()), QColor(QStringLiteral("#3a3a3a")));
    }
}

// What the child program does in journey 4.
static int runPreferencesChild(const QByteArray &role)
{
    // The return codes tell the parent what happened. 2 means start-up failed; 3 means an item was
    // missing or a wait was not met, with the reason on standard error; 0 means a report was done;
    // 4 means Ctrl+Q did not end the event loop within 20 s.
    JourneyApp app;
    if (!app.start(g_argc, g_argv)) {
        std::fprintf(stderr, "child: start-up failed\n");
        return 2;
    }
    auto fail = [](const char *what) {
        std::fprintf(stderr, "child: %s\n", what);
        return 3;
    };
    QQuickWindow *window = app.window();

    if (role == "report") {
        // After 300 ms of settling, the report reads the settings through appWindow and the
        // preview spin box's value (-1 when there is none). It also reads the colour of the window
        // picture 2 px inside the toolbar's top-left corner, or at window point (2,2) when there
        // is no toolbar.
        JourneyApp::settle(300);
        QQuickItem *spin = app.visibleItem(QStringLiteral("fpsSpinBox"));
        QQuickItem *toolbar = app.item(QStringLiteral("mainToolbar"));
        const QImage shot = app.grab();
        const QPoint corner = toolbar ? JourneyApp::scenePos(toolbar, QPointF(2, 2)).toPoint() : QPoint(2, 2);
        QJsonObject report{
            {QStringLiteral("isdarkMode"), app.eval(QStringLiteral("appWindow.isdarkMode")).toBool()},
            {QStringLiteral("primaryTileColor"), app.eval(QStringLiteral("String(appWindow.settings.primaryTileColor)")).toString()},
            {QStringLiteral("secondaryTileColor"), app.eval(QStringLiteral("String(appWindow.settings.secondaryTileColor)")).toString()},
            {QStringLiteral("highlightColor"), app.eval(QStringLiteral("String(appWindow.settings.highlightColor)")).toString()},
            {QStringLiteral("previewFps"), app.eval(QStringLiteral("appWindow.settings.previewFps")).toInt()},
            {QStringLiteral("previewSpinBox"), spin ? spin->property("value").toInt() : -1},
            {QStringLiteral("toolbarPixel"), shot.pixelColor(corner).name()},
        };
        std::printf("REPORT %s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
        // Flushed at once so the parent sees the line while the child is still running; standard
        // output to a pipe is buffered.
        std::fflush(stdout);
        return 0;
    }

    // The round number comes from the environment the parent set; an unset variable reads as 0.
    const Preferences want = roundPreferences(qEnvironmentVariableIntValue("TW_JOURNEY_ROUND"));

    // The preview rate: the sidebar preview's frame rate box, which takes a
    // rate once the document has a frame to play.
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("frame.png"));
    if (!writePng(JourneyInputs::still(QSize(32, 32), Qt::red, Qt::blue), picture))
        return fail("no picture");
    const JourneyApp::DropResult dropped =
        app.dropUrls({QUrl::fromLocalFile(picture)}, JourneyApp::scenePos(app.item(QStringLiteral("canvasArea"))));
    if (!dropped.dropAccepted)
        return fail("drop refused");
    if (!JourneyApp::waitFor([&] {
            return app.eval(QStringLiteral("documentView.viewModel.count")).toInt() == 1
                   && !app.eval(QStringLiteral("documentView.importRunning")).toBool()
                   && !app.eval(QStringLiteral("progressDialog.visible")).toBool();
        }, 20000))
        return fail("the picture was not imported");
    QQuickItem *spin = app.visibleItem(QStringLiteral("fpsSpinBox"));
    if (!spin)
        return fail("no preview frame rate box");
    // The same steps as typeInto: click, Ctrl+A, the rate's digits, Return. For example, 47 is
    // typed as '4' then '7'.
    app.click(spin);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QString::number(want.fps))
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    if (!JourneyApp::waitFor([&] { return spin->property("value").toInt() == want.fps; }, 5000))
        return fail("the frame rate box did not take the rate");

    // File > Preferences.
    QQuickItem *fileMenu = app.itemWithText(QStringLiteral("MenuBarItem"), QStringLiteral("File"));
    if (!fileMenu)
        return fail("no File menu");
    // A menu still settling its size and place under load can let the click
    // miss its entry: a user would simply open it again.
    QObject *dialog = app.find(QStringLiteral("settingsDialog"));
    if (!dialog)
        return fail("no preferences dialog");
    bool opened = false;
    // Up to three attempts. The File menu is clicked only while the Preferences entry is not
    // already visible, and once the entry shows, 300 ms pass before it is clicked.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        if (!app.visibleItem(QStringLiteral("preferencesMenuItem")))
            app.click(fileMenu);
        QQuickItem *entry = nullptr;
        JourneyApp::waitFor([&] {
            entry = app.visibleItem(QStringLiteral("preferencesMenuItem"));
            return entry != nullptr;
        }, 5000);
        if (!entry)
            return fail("no Preferences entry");
        QTest::qWait(300);
        app.click(entry);
        opened = JourneyApp::waitFor([&] { return dialog->property("opened").toBool(); }, 3000);
    }
    if (!opened)
        return fail("the preferences did not open");

    // Theme page: the Dark Mode card.
    QQuickItem *darkCard = app.visibleItem(QStringLiteral("themeCard_Dark Mode"));
    if (!darkCard || darkCard->childItems().size() < 2)
        return fail("no Dark Mode card");
    // The card's second child item is clicked; a card with fewer than two children has already
    // failed above.
    app.click(darkCard->childItems().at(1));
    // Colour page: each picker's colour dialog accepted with a new colour.
    QQuickItem *colorPage = app.visibleItem(QStringLiteral("preferencePage_Color"));
    if (!colorPage)
        return fail("no Color page");
    app.click(colorPage);
    JourneyApp::settle(100);
    const QList<QPair<QString, QColor>> pickers = {{QStringLiteral("primaryColorPicker"), want.primary},
                                                    {QStringLiteral("secondaryColorPicker"), want.secondary},
                                                    {QStringLiteral("highlightColorPicker"), want.highlight}};
    for (const auto &picker : pickers) {
        QObject *p = app.find(picker.first);
        if (!p)
            return fail("no colour picker");
        // Each picker's own functions run as its colour dialog would: prepareColorDialog, then
        // colorAccepted with the round's colour, with no dialog shown.
        JourneyApp::call(p, "prepareColorDialog");
        JourneyApp::call(p, "colorAccepted", {QVariant::fromValue(picker.second)});
    }
    QQuickItem *apply = app.visibleItem(QStringLiteral("preferencesApplyButton"));
    if (!apply)
        return fail("no Apply button");
    app.click(apply);
    // Apply must close the dialog and leave the window dark before APPLIED is printed; in round 1
    // the parent starts its 100 ms wait on that line.
    if (!JourneyApp::waitFor([&] { return !dialog->property("visible").toBool(); }, 5000))
        return fail("the preferences did not close");
    if (!app.eval(QStringLiteral("appWindow.isdarkMode")).toBool())
        return fail("Apply did not turn the window dark");
    std::printf("APPLIED\n");
    std::fflush(stdout);

    // For apply-wait, the event loop runs until the parent's SIGKILL ends the process.
    if (role == "apply-wait") {
        // Runs on until it is killed.
        return QCoreApplication::exec();
    }
    // File > Exit by its key, inside the event loop as the program runs.
    QTimer::singleShot(0, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    // If Ctrl+Q has not ended the loop within 20 s, the loop exits with 4, which the parent's
    // exit-code check rejects.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(4); });
    return QCoreApplication::exec();
}

// ---------------------------------------------------------------------------
// 5. Bad input is told, not hidden

void TestJourneys::badInputIsTold()
{
    // Two good stills surround a broken one, so the import must go on past a failure in the
    // middle.
    const QString good1 = m_dir->filePath(QStringLiteral("good1.png"));
    const QString bad = m_dir->filePath(QStringLiteral("broken-frame.png"));
    const QString good2 = m_dir->filePath(QStringLiteral("good2.png"));
    QVERIFY(writePng(JourneyInputs::still(QSize(32, 24), Qt::red, Qt::blue), good1));
    QVERIFY(writePng(JourneyInputs::still(QSize(32, 24), Qt::green, Qt::blue), good2));
    {
        // Bytes under a .png name that cannot be read as a picture.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\nthis is no picture at all");
    }

    QVERIFY(startApp());
    QObject *errorDialog = m_app->find(QStringLiteral("errorDialog"));
    QVERIFY(errorDialog);
    // Records every errorEmitted of the root, so the reports naming the broken file can be
    // counted.
    QSignalSpy errors(m_app->root(), SIGNAL(errorEmitted(QVariant)));
    // Only 2 of the 3 dropped files may become frames, in the order dropped.
    QVERIFY(dropAndWait({good1, bad, good2}, 2));
    QCOMPARE(documentNames(), (QStringList{QStringLiteral("good1.png"), QStringLiteral("good2.png")}));
    QTRY_VERIFY(errorDialog->property("visible").toBool());
    QVERIFY2(errorDialog->property("errorTitle").toString().contains(QLatin1String("broken-frame.png"))
                 || errorDialog->property("errorText").toString().contains(QLatin1String("broken-frame.png")),
             qPrintable(errorDialog->property("errorTitle").toString() + " / "
                        + errorDialog->property("errorText").toString()));
    // Counts the reports whose title or description mentions the broken file; exactly one is
    // required, so the error is neither lost nor repeated.
    int naming = 0;
    for (const QList<QVariant> &args : errors) {
        const QVariantMap record = args.value(0).toMap();
        naming += (record.value(QStringLiteral("title")).toString() + record.value(QStringLiteral("description")).toString())
                      .contains(QLatin1String("broken-frame.png"));
    }
    QCOMPARE(naming, 1);
    QVERIFY(QMetaObject::invokeMethod(errorDialog, "close"));
    QTRY_VERIFY(!errorDialog->property("visible").toBool());
    // Back in the main window.
    m_app->window()->requestActivate();
    // Keys from here on must reach the main window's shortcuts, which needs it to be the active
    // window again.
    QVERIFY(QTest::qWaitForWindowActive(m_app->window()));
    QObject *progress = m_app->find(QStringLiteral("progressDialog"));
    QTRY_VERIFY(!progress->property("visible").toBool());

    // Export Frames to a folder that does not exist, then to one under a
    // regular file: an error each time, Export refused, nothing written.
    const QStringList before = filesBelow(m_dir->path());
    const QString missing = m_dir->filePath(QStringLiteral("no/such/folder"));
    // A path under a regular file, good1.png/inside, cannot be made into a folder.
    const QString underFile = good1 + QStringLiteral("/inside");
    m_app->key(Qt::Key_E, Qt::ControlModifier);
    QObject *dialog = m_app->find(QStringLiteral("exportAsFileDialog"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QQuickItem *exportButton = m_app->item(QStringLiteral("exportFramesButton"));
    // For each bad folder, the dialog must raise its error flag, disable Export, show the fixed
    // message, and ignore Return.
    for (const QString &folder : {missing, underFile}) {
        m_app->eval(QStringLiteral("fileDialogOutID.folderChosen(\"%1\")").arg(QUrl::fromLocalFile(folder).toString()));
        QTRY_VERIFY(m_app->eval(QStringLiteral("fileDialogOutID.hasError")).toBool());
        QVERIFY(!exportButton->isEnabled());
        QQuickItem *problem = m_app->visibleItem(QStringLiteral("folderLabel"), dialog);
        QVERIFY(problem);
        QCOMPARE(problem->property("text").toString(), QStringLiteral("Can not export to this folder. Verify Permissions"));
        // Enter does not export either.
        m_app->key(Qt::Key_Return);
        JourneyApp::settle(200);
    }
    QTRY_VERIFY(dialog->property("visible").toBool() || true);
    if (dialog->property("visible").toBool())
        QVERIFY(clickButton(dialog, QStringLiteral("Cancel")));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // The missing folder must not have been created along the way.
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(filesBelow(m_dir->path()), before);

    // Paste of clipboard text that is not frame JSON: nothing changes, no
    // undo step.
    m_app->clickAt(tileCentre(0));
    m_app->key(Qt::Key_C, Qt::ControlModifier); // Paste is offered once something was copied
    QTRY_VERIFY(m_app->eval(QStringLiteral("documentView.pasteAction.enabled")).toBool());
    const QStringList sources = documentSources();
    const QString undoText = m_app->eval(QStringLiteral("documentView.undoMangerStack.undoText")).toString();
    // The stack's count is read when the stack exposes it and -1 otherwise, so the comparisons
    // below compare like with like.
    const int commands = m_app->eval(QStringLiteral("documentView.undoMangerStack.count !== undefined ? "
                                                    "documentView.undoMangerStack.count : -1")).toInt();
    // Plain words, a JSON array of objects, one object with an imageFrame key, and an array of
    // numbers. After each paste, the sources, the undo text and the count must all be unchanged.
    const QStringList junk = {QStringLiteral("just some words"), QStringLiteral("[{\"a\": 1}]"),
                              QStringLiteral("{\"imageFrame\": \"file:///x.png\"}"), QStringLiteral("[1, 2, 3]")};
    for (const QString &text : junk) {
        QGuiApplication::clipboard()->setText(text);
        m_app->key(Qt::Key_V, Qt::ControlModifier);
        JourneyApp::settle(100);
        QCOMPARE(documentSources(), sources);
        QCOMPARE(m_app->eval(QStringLiteral("documentView.undoMangerStack.undoText")).toString(), undoText);
        QCOMPARE(m_app->eval(QStringLiteral("documentView.undoMangerStack.count !== undefined ? "
                                            "documentView.undoMangerStack.count : -1")).toInt(), commands);
    }
}

// ---------------------------------------------------------------------------
// 6. Clear asks first

void TestJourneys::clearAsksFirst()
{
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths.append(m_dir->filePath(QStringLiteral("c%1.png").arg(i)));
        // Three 20x20 stills with hues 0, 100 and 200 and a black mark.
        QVERIFY(writePng(JourneyInputs::still(QSize(20, 20), QColor::fromHsv(i * 100, 200, 200), Qt::black), paths.last()));
    }
    QVERIFY(startApp());
    // The import dialog's own accept function, with the chosen files.
    m_app->eval(QStringLiteral("appWindow.acceptImport(%1, \"%2\")")
                    .arg(QString::fromUtf8(QJsonDocument::fromVariant(QVariant(
                                               [&] { QVariantList l; for (const QUrl &u : urls(paths)) l.append(u.toString()); return l; }()))
                                               .toJson(QJsonDocument::Compact)),
                         QUrl::fromLocalFile(m_dir->path()).toString()));
    // The import is finished when it is no longer running, the 3 frames are there and the progress
    // dialog is gone, waited for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(!importRunning() && frameCount() == 3
                                 && !m_app->eval(QStringLiteral("progressDialog.visible")).toBool(),
                             30000);
    // The import must leave an undo step, so that clearing can later be shown to empty the
    // history.
    QTRY_VERIFY(m_app->eval(QStringLiteral("documentView.undoAction.enabled")).toBool());
    const QStringList sources = documentSources();

    QObject *question = m_app->find(QStringLiteral("clearConfirmDialog"));
    QVERIFY(question);
    QQuickItem *clearButton = m_app->item(QStringLiteral("toolBar"));
    QVERIFY(clearButton);

    // Ctrl+Shift+C asks; Cancel keeps everything.
    m_app->key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The question opens, but no frame is removed until it is answered.
    QTRY_VERIFY(question->property("opened").toBool());
    QCOMPARE(frameCount(), 3);
    QQuickItem *cancel = m_app->item(QStringLiteral("clearCancelButton"));
    QVERIFY(cancel);
    m_app->click(cancel);
    QTRY_VERIFY(!question->property("visible").toBool());
    QCOMPARE(documentSources(), sources);
    QVERIFY(m_app->eval(QStringLiteral("documentView.undoAction.enabled")).toBool());

    // The toolbar's Clear asks too; OK empties the document and its history.
    QQuickItem *toolbarClear = m_app->itemWithText(QStringLiteral("CustomToolBarButton"), QStringLiteral("Clear"));
    // When no toolbar button carries the text Clear, Ctrl+Shift+C opens the same question instead.
    if (toolbarClear)
        m_app->click(toolbarClear);
    else
        m_app->key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(question->property("opened").toBool());
    QCOMPARE(frameCount(), 3);
    QQuickItem *ok = m_app->item(QStringLiteral("clearConfirmButton"));
    QVERIFY(ok);
    m_app->click(ok);
    QTRY_COMPARE(frameCount(), 0);
    QTRY_VERIFY(!question->property("visible").toBool());
    // After OK, neither Undo nor Redo is offered, and a Ctrl+Z pressed next leaves the document
    // empty.
    QVERIFY(!m_app->eval(QStringLiteral("documentView.undoAction.enabled")).toBool());
    QVERIFY(!m_app->eval(QStringLiteral("documentView.redoAction.enabled")).toBool());
    m_app->key(Qt::Key_Z, Qt::ControlModifier);
    JourneyApp::settle(100);
    QCOMPARE(frameCount(), 0);
    QQuickItem *empty = m_app->item(QStringLiteral("emptyDocumentMessage"));
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible());
}

// ---------------------------------------------------------------------------
// 7. Every shortcut does its one thing

void TestJourneys::everyShortcutOnce()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths.append(m_dir->filePath(QStringLiteral("k%1.png").arg(i)));
        // Four 30x20 stills with hues 0, 80, 160 and 240 and a white mark.
        QVERIFY(writePng(JourneyInputs::still(QSize(30, 20), QColor::fromHsv(i * 80, 200, 220), Qt::white), paths.last()));
    }
    QVERIFY(startApp());
    QVERIFY(dropAndWait(paths, 4));
    QTRY_VERIFY(tile(3) != nullptr);

    // Every action and key object of the window, each with a spy.
    struct Watched
    {
        QString name;
        QObject *object;
        std::unique_ptr<QSignalSpy> spy;
    };
    // Each spy lives on the heap in a unique_ptr, because a QSignalSpy is a QObject and cannot be
    // moved when the vector grows.
    std::vector<Watched> watched;
    QObject *grid = m_app->grid();
    QObject *rootView = m_app->find(QStringLiteral("rootView"));
    auto watch = [&](const QString &name, QObject *object) {
        QVERIFY2(object, qPrintable(name));
        // Objects that have an activated() signal are spied on it; every other object is spied on
        // triggered(QObject*).
        const bool isShortcut = object->metaObject()->indexOfSignal("activated()") >= 0;
        watched.push_back({name, object,
                           std::make_unique<QSignalSpy>(object, isShortcut ? SIGNAL(activated()) : SIGNAL(triggered(QObject*)))});
    };
    // Window-level objects are found by objectName, the grid's actions are read as its properties,
    // and zoomToFitAction as a property of rootView.
    for (const char *name : {"resetNewAction", "importAction", "exportAsFiles", "exportAsSheetAction",
                             "exportAsMovieAction", "settingsAction", "exitAction", "showHideProSideBarAction",
                             "popOutPreviewWindowAction", "bringAppWindowFrontAction", "aboutAction",
                             "checkForUpdates", "onlineHelpAction", "deleteKeyShortcut", "zoomInEqualShortcut"})
        watch(QString::fromLatin1(name), m_app->find(QString::fromLatin1(name)));
    for (const char *name : {"undoAction", "redoAction", "cutAction", "copyAction", "pasteAction", "selectAllAction",
                             "sliceAction", "trimFramesKeepCenteredAction", "zoomInAction", "zoomOutAction",
                             "deleteSelectedItemsAction"})
        watch(QString::fromLatin1(name), grid->property(name).value<QObject *>());
    watch(QStringLiteral("zoomToFitAction"), rootView->property("zoomToFitAction").value<QObject *>());
    // QVERIFY2 inside watch returns only from the lambda, so a missing object is caught here.
    if (QTest::currentTestFailed())
        return;

    // Lists one name per emission recorded since the last call, then clears every spy; calling it
    // and dropping the result just resets them.
    auto fired = [&]() {
        QStringList list;
        for (Watched &w : watched) {
            for (int i = 0; i < w.spy->count(); ++i)
                list.append(w.name);
            w.spy->clear();
        }
        return list;
    };
    // Spying on the engine's quit lets Ctrl+Q be checked while the event loop, which is the
    // test's, keeps running.
    QSignalSpy quit(m_app->application().engine(), SIGNAL(quit()));

    // Closes any of these dialogs a previous case left open. It hides the preview window, found by
    // walking up from rootView.windowPreview to the first object with a hide function. It then
    // makes the main window active again so the next key reaches its shortcuts.
    auto closeDialogs = [&]() {
        for (const char *name : {"clearConfirmDialog", "exportAsFileDialog", "exportAsSheetDialog",
                                 "exportAsMovieDialog", "sliceDialog", "settingsDialog", "aboutDialog"}) {
            QObject *d = m_app->find(QString::fromLatin1(name));
            if (d && d->property("visible").toBool()) {
                QMetaObject::invokeMethod(d, "close");
                JourneyApp::waitFor([d] { return !d->property("visible").toBool(); }, 5000);
            }
        }
        QObject *preview = m_app->eval(QStringLiteral("rootView.windowPreview")).value<QObject *>();
        Q_UNUSED(preview)
        m_app->eval(QStringLiteral("(function () { var w = rootView.windowPreview; while (w && !w.hide) w = w.parent;"
                                   " if (w && w.visible) w.hide() })()"));
        JourneyApp::settle(50);
        m_app->window()->requestActivate();
        (void)QTest::qWaitForWindowActive(m_app->window());
        JourneyApp::settle(50);
    };
    // Clears the selection, then clicks the first index with no modifier and the rest with Ctrl;
    // an empty list leaves nothing selected.
    auto select = [&](const QList<int> &indexes) {
        m_app->eval(QStringLiteral("documentView.deselectAll()"));
        for (int k = 0; k < indexes.size(); ++k)
            m_app->clickAt(tileCentre(indexes[k]), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier);
        JourneyApp::settle(50);
    };

    // One key press: its tag for messages, the key and modifiers, every name that must fire, and
    // optional set-up before and check after.
    struct Case
    {
        const char *tag;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
        std::function<void()> before;
        std::function<void()> check;
    };
    const QStringList sources = documentSources();
    // The cases run in order on one document, and each count builds on the last: Ctrl+X takes 4
    // frames to 3, Ctrl+V back to 4, Ctrl+Z to 3, Ctrl+Shift+Z to 4, Backspace to 3 and Delete to
    // 2. The zoom cases reset the scale to 1 first, so one step must land on 1.1 or 0.9. Ctrl+=
    // and Delete each expect two names.
    const std::vector<Case> cases = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, {QStringLiteral("selectAllAction")},
         [&] { m_app->eval(QStringLiteral("documentView.deselectAll()")); },
         [&] { QCOMPARE(m_app->eval(QStringLiteral("documentView.selectedItemCount")).toInt(), 4); }},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {QStringLiteral("copyAction")}, [&] { select({1}); },
         [&] { QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("k1.png"))); }},
        {"Ctrl+Shift+C", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {QStringLiteral("resetNewAction")},
         [&] { select({0}); },
         [&] {
             // closeDialogs at the start of the next case closes this question unanswered.
             QTRY_VERIFY(m_app->find(QStringLiteral("clearConfirmDialog"))->property("visible").toBool());
             QCOMPARE(frameCount(), 4);
         }},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, {QStringLiteral("cutAction")}, [&] { select({3}); },
         [&] { QTRY_COMPARE(frameCount(), 3); }},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, {QStringLiteral("pasteAction")}, [&] { select({2}); },
         [&] { QTRY_COMPARE(frameCount(), 4); }},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, {QStringLiteral("undoAction")}, nullptr,
         [&] { QTRY_COMPARE(frameCount(), 3); }},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {QStringLiteral("redoAction")}, nullptr,
         [&] { QTRY_COMPARE(frameCount(), 4); }},
        {"Ctrl+T", Qt::Key_T, Qt::ControlModifier, {QStringLiteral("trimFramesKeepCenteredAction")}, nullptr,
         [&] { QTRY_COMPARE(m_app->eval(QStringLiteral("documentView.undoMangerStack.undoText")).toString(), QStringLiteral("Trim Frames")); }},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, {QStringLiteral("sliceAction")}, [&] { select({0}); },
         [&] { QTRY_VERIFY(m_app->find(QStringLiteral("sliceDialog"))->property("visible").toBool()); }},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, {QStringLiteral("exportAsFiles")}, nullptr,
         [&] { QTRY_VERIFY(m_app->find(QStringLiteral("exportAsFileDialog"))->property("visible").toBool()); }},
        {"Ctrl+Shift+E", Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, {QStringLiteral("exportAsSheetAction")}, nullptr,
         [&] { QTRY_VERIFY(m_app->find(QStringLiteral("exportAsSheetDialog"))->property("visible").toBool()); }},
        {"Ctrl+Shift+M", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, {QStringLiteral("exportAsMovieAction")}, nullptr,
         [&] { QTRY_VERIFY(m_app->find(QStringLiteral("exportAsMovieDialog"))->property("visible").toBool()); }},
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, {QStringLiteral("zoomInAction")},
         [&] { m_app->eval(QStringLiteral("documentView.resetScroll(1)")); },
         [&] { QTRY_COMPARE(qRound(m_app->eval(QStringLiteral("documentView.scaleFactor")).toDouble() * 100), 110); }},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, {QStringLiteral("zoomInEqualShortcut"), QStringLiteral("zoomInAction")},
         [&] { m_app->eval(QStringLiteral("documentView.resetScroll(1)")); },
         [&] { QTRY_COMPARE(qRound(m_app->eval(QStringLiteral("documentView.scaleFactor")).toDouble() * 100), 110); }},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, {QStringLiteral("zoomOutAction")},
         [&] { m_app->eval(QStringLiteral("documentView.resetScroll(1)")); },
         [&] { QTRY_COMPARE(qRound(m_app->eval(QStringLiteral("documentView.scaleFactor")).toDouble() * 100), 90); }},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, {QStringLiteral("zoomToFitAction")},
         [&] { m_app->eval(QStringLiteral("documentView.resetScroll(0.5)")); },
         [&] { QTRY_VERIFY(qAbs(m_app->eval(QStringLiteral("documentView.scaleFactor")).toDouble() - 0.5) > 0.01); }},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {QStringLiteral("deleteSelectedItemsAction")},
         [&] { select({1}); }, [&] { QTRY_COMPARE(frameCount(), 3); }},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, {QStringLiteral("deleteKeyShortcut"), QStringLiteral("deleteSelectedItemsAction")},
         [&] { select({1}); }, [&] { QTRY_COMPARE(frameCount(), 2); }},
        {"Ctrl+Shift+P", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, {QStringLiteral("popOutPreviewWindowAction")}, nullptr,
         [&] { QTRY_VERIFY(m_app->eval(QStringLiteral("rootView.previewWindowVisable")).toBool()); }},
        {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, {QStringLiteral("bringAppWindowFrontAction")}, nullptr,
         [&] { QTRY_VERIFY(m_app->eval(QStringLiteral("appWindow.active")).toBool()); }},
        // Exit asks the engine to quit once (the event loop is the test's).
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, {QStringLiteral("exitAction")}, nullptr,
         [&] { QTRY_COMPARE(quit.count(), 1); }},
    };
    // For each case: close what is open, run the set-up, reset the spies, press the key, and let
    // 100 ms of events pass.
    for (const Case &c : cases) {
        closeDialogs();
        if (c.before)
            c.before();
        fired();
        m_app->key(c.key, c.modifiers);
        JourneyApp::settle(100);
        QStringList got = fired();
        QStringList want = c.expected;
        // Sorted lists still keep duplicates, so an object firing twice fails just as a missing or
        // extra one does.
        got.sort();
        want.sort();
        QVERIFY2(got == want, qPrintable(QStringLiteral("%1 triggered [%2], expected [%3]")
                                             .arg(QString::fromLatin1(c.tag), got.join(", "), want.join(", "))));
        if (c.check)
            c.check();
        // A failing QCOMPARE or QVERIFY inside check returns only from that lambda, so the failure
        // is noticed here and the remaining cases are skipped.
        if (QTest::currentTestFailed()) {
            qWarning("in case %s", c.tag);
            return;
        }
    }
    closeDialogs();
    Q_UNUSED(sources)

    // While a modal dialog is open no key reaches any action.
    QObject *prefs = m_app->find(QStringLiteral("settingsDialog"));
    // The preferences dialog is opened by its own open function. Every key except Ctrl+Q is then
    // pressed while it is showing, and no spy may fire, no frame may change, and the dialog must
    // still be visible.
    QVERIFY(QMetaObject::invokeMethod(prefs, "open"));
    QTRY_VERIFY(prefs->property("opened").toBool());
    select({});
    fired();
    const int countBefore = frameCount();
    for (const Case &c : cases) {
        if (c.key == Qt::Key_Q)
            continue;
        m_app->key(c.key, c.modifiers);
    }
    JourneyApp::settle(100);
    const QStringList underModal = fired();
    QVERIFY2(underModal.isEmpty(), qPrintable(underModal.join(", ")));
    QCOMPARE(frameCount(), countBefore);
    QVERIFY(prefs->property("visible").toBool());
    QMetaObject::invokeMethod(prefs, "close");
    QTRY_VERIFY(!prefs->property("visible").toBool());
}

// ---------------------------------------------------------------------------
// screenshots (scripts/screenshots.sh; not a ctest entry)

void TestJourneys::screenshots()
{
    const QString folder = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TW_SCREENSHOT_DIR names the folder for the pictures");
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths.append(m_dir->filePath(QStringLiteral("s%1.png").arg(i)));
        // Six 96x72 stills with hues 60 apart and a white mark.
        QVERIFY(writePng(JourneyInputs::still(QSize(96, 72), QColor::fromHsv(i * 60, 180, 230, 255), Qt::white), paths.last()));
    }
    QVERIFY(startApp());
    int n = 0;
    // Settles 400 ms, then writes folder/NN-name.png, where NN is a two-digit running number; the
    // first picture is 01-empty-window-light.png.
    auto shot = [&](const char *name) {
        JourneyApp::settle(400);
        QVERIFY(m_app->shot(folder, QStringLiteral("%1-%2").arg(++n, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(name))));
    };
    // Opens the named dialog by its own open function, waits until it is opened, takes the
    // picture, then closes it and waits until it is hidden.
    auto openAndShoot = [&](const char *object, const char *name) {
        QObject *d = m_app->find(QString::fromLatin1(object));
        QVERIFY2(d, object);
        QMetaObject::invokeMethod(d, "open");
        QTRY_VERIFY(d->property("opened").toBool());
        shot(name);
        QMetaObject::invokeMethod(d, "close");
        QTRY_VERIFY(!d->property("visible").toBool());
    };
    // Light first, then dark. Both views are reset at the start of each pass, and the drop that
    // follows must leave exactly 6 frames.
    for (int dark = 0; dark < 2; ++dark) {
        const char *mode = dark ? "dark" : "light";
        m_app->eval(QStringLiteral("appWindow.settings.isDarkMode = %1").arg(dark ? "true" : "false"));
        m_app->eval(QStringLiteral("documentView.resetToDefaults(); rootView.resetToDefaults()"));
        shot(qPrintable(QStringLiteral("empty-window-%1").arg(QLatin1String(mode))));
        QVERIFY(dropAndWait(paths, 6));
        m_app->eval(QStringLiteral("documentView.viewModel.setColumns(3)"));
        JourneyApp::settle(1200);
        m_app->clickAt(tileCentre(1));
        m_app->clickAt(tileCentre(4), Qt::LeftButton, Qt::ControlModifier);
        shot(qPrintable(QStringLiteral("grid-with-selection-%1").arg(QLatin1String(mode))));
        openAndShoot("settingsDialog", qPrintable(QStringLiteral("preferences-%1").arg(QLatin1String(mode))));
        // Gives the frames export dialog the range 0 to 5 of the six frames before it is shown.
        m_app->eval(QStringLiteral("fileDialogOutID.setMinAndMaxFrame(0, 5)"));
        openAndShoot("exportAsFileDialog", qPrintable(QStringLiteral("export-frames-%1").arg(QLatin1String(mode))));
        openAndShoot("exportAsSheetDialog", qPrintable(QStringLiteral("export-sheet-%1").arg(QLatin1String(mode))));
        openAndShoot("exportAsMovieDialog", qPrintable(QStringLiteral("export-movie-%1").arg(QLatin1String(mode))));
        openAndShoot("clearConfirmDialog", qPrintable(QStringLiteral("clear-question-%1").arg(QLatin1String(mode))));
        openAndShoot("aboutDialog", qPrintable(QStringLiteral("about-%1").arg(QLatin1String(mode))));
        m_app->eval(QStringLiteral("documentView.deselectAll()"));
        m_app->clickAt(tileCentre(0));
        m_app->key(Qt::Key_K, Qt::ControlModifier);
        QObject *slice = m_app->find(QStringLiteral("sliceDialog"));
        QTRY_VERIFY(slice->property("opened").toBool());
        shot(qPrintable(QStringLiteral("slice-%1").arg(QLatin1String(mode))));
        QMetaObject::invokeMethod(slice, "close");
        QTRY_VERIFY(!slice->property("visible").toBool());
        // The progress dialog as an import shows it, and the error window.
        m_app->eval(QStringLiteral("progressDialog.title = qsTr(\"Importing Images Progress\");"
                                   " progressDialog.progressView.status = \"Processing 3 of 6 Files Estimated Time To Complete 1s:200ms\";"
                                   " progressDialog.progressView.value = 0.5; progressDialog.open()"));
        shot(qPrintable(QStringLiteral("progress-%1").arg(QLatin1String(mode))));
        m_app->eval(QStringLiteral("progressDialog.close()"));
        // The same dialog while ffmpeg splits: the bar is indeterminate.
        m_app->eval(QStringLiteral("progressDialog.progressView.status = qsTr(\"Importing \") + 1;"
                                   " progressDialog.progressView.indeterminate = true; progressDialog.open()"));
        shot(qPrintable(QStringLiteral("progress-indeterminate-%1").arg(QLatin1String(mode))));
        m_app->eval(QStringLiteral("progressDialog.close(); progressDialog.progressView.indeterminate = false"));
        // Raises a report of the kind the program emits, so the error window is shown without a
        // real failure.
        m_app->eval(QStringLiteral("appWindow.errorEmitted({\"title\": \"Could not find save format\","
                                   " \"description\": \"Could not locate ext for format PNG\", \"suggestion\": \"Please Contact Support\"})"));
        QObject *error = m_app->find(QStringLiteral("errorDialog"));
        QTRY_VERIFY(error->property("visible").toBool());
        JourneyApp::settle(400);
        // The error dialog is drawn in its own window, so it is grabbed from that window when it
        // is a QQuickWindow and saved under the next number; otherwise no picture of it is
        // written.
        if (auto *w = qobject_cast<QQuickWindow *>(error))
            w->grabWindow().save(QDir(folder).filePath(QStringLiteral("%1-error-%2.png").arg(++n, 2, 10, QLatin1Char('0')).arg(QLatin1String(mode))));
        QMetaObject::invokeMethod(error, "close");
        QTRY_VERIFY(!error->property("visible").toBool());
        m_app->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app->window()));
        // Many frames, scrolled into the middle, every one selected.
        m_app->eval(QStringLiteral("documentView.resetToDefaults(); rootView.resetToDefaults()"));
        QStringList many;
        // 300 paths cycling through the six stills: entry i is paths[i % 6].
        for (int i = 0; i < 300; ++i)
            many.append(paths.at(i % paths.size()));
        QVERIFY(dropAndWait(many, 300, 60000));
        m_app->eval(QStringLiteral("documentView.viewModel.setColumns(12)"));
        JourneyApp::settle(600);
        if (QQuickItem *canvas = m_app->item(QStringLiteral("canvasFlickable")))
            canvas->setProperty("contentY", canvas->property("contentHeight").toDouble() / 2);
        m_app->eval(QStringLiteral("documentView.selectAllFrames()"));
        JourneyApp::settle(800);
        shot(qPrintable(QStringLiteral("many-frames-%1").arg(QLatin1String(mode))));
        m_app->eval(QStringLiteral("documentView.resetToDefaults(); rootView.resetToDefaults()"));
    }
    // The pictures end in light mode.
    m_app->eval(QStringLiteral("appWindow.settings.isDarkMode = false"));
}

int main(int argc, char **argv)
{
    // Must be set before any child can be started, because journey 4 runs this path.
    g_self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const QByteArray role = qgetenv("TW_JOURNEY_CHILD");
    // A non-empty role makes this process the child program of journey 4, and it never reaches the
    // test runner.
    if (!role.isEmpty())
        return runPreferencesChild(role);
    TestJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}

#include "tst_journeys.moc"
