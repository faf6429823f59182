// Start-up probes: the real set-up, or a bare Material ApplicationWindow with
// a comparable menu bar and tool bar as the baseline, each ending at its window's first frame. With --stay the
// probe prints "first-frame" at that point and keeps running (for idle
// measurements) until it is stopped.

#include "benchop.h"

#include "app/sparkleautoupdater.h"
#include "app/tilewrightapplication.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The baseline: a bare Material window with a menu bar and a tool bar of the
// same size as the program's (five menus of actions with keys, twelve
// captioned buttons), and nothing else.
QByteArray baselineWindow()
{
    QByteArray menus;
    const char *titles[] = {"File", "Edit", "View", "Window", "Help"};
    const int entries[] = {8, 9, 4, 2, 3};
    int key = 0;
    for (int m = 0; m < 5; ++m) {
        menus += QByteArray("    Menu { title: \"") + titles[m] + "\"\n";
        for (int e = 0; e < entries[m]; ++e, ++key) {
            menus += QByteArray("        Action { text: \"Entry ") + QByteArray::number(key)
                     + "\"; shortcut: \"Ctrl+Alt+Shift+" + QByteArray(1, char('A' + key % 26))
                     + (key >= 26 ? "1" : "") + "\" }\n";
        }
        menus += "    }\n";
    }
    return QByteArray("import QtQuick 2.15\n"
                      "import QtQuick.Controls 2.15\n"
                      "ApplicationWindow {\n"
                      "  width: 1024; height: 768; visible: true\n"
                      "  menuBar: MenuBar {\n")
        + menus
        + "  }\n"
          "  header: ToolBar {\n"
          "    topPadding: 5\n"
          "    background: Rectangle { color: \"#e1e1e1\" }\n"
          "    Row {\n"
          "      anchors.horizontalCenter: parent.horizontalCenter\n"
          "      spacing: 20\n"
          "      Repeater {\n"
          "        model: 12\n"
          "        Item {\n"
          "          width: 64; height: 64\n"
          "          Rectangle { anchors.fill: parent; anchors.bottomMargin: 16; radius: 10;"
          " color: \"#f6f6f6\" }\n"
          "          Label { anchors.bottom: parent.bottom; anchors.bottomMargin: 5;"
          " anchors.horizontalCenter: parent.horizontalCenter; text: \"Button \" + index;"
          " font.pixelSize: 9 }\n"
          "          MouseArea { anchors.fill: parent }\n"
          "        }\n"
          "      }\n"
          "    }\n"
          "  }\n"
          "}\n";
}

void onFirstFrame(QQuickWindow *window, bool stay)
{
    auto seen = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [seen, stay]() {
        if (*seen)
            return;
        *seen = true;
        if (stay) {
            std::printf("first-frame\n");
            std::fflush(stdout);
        } else {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }, Qt::QueuedConnection);
}

int runProbe(const QStringList &args)
{
    const QString mode = args.value(0);
    const bool stay = args.contains(QStringLiteral("--stay"));
    if (mode != QLatin1String("app") && mode != QLatin1String("baseline")) {
        std::fprintf(stderr, "startup: app or baseline\n");
        return 2;
    }

    // The probes build their own QApplication as the program does; the
    // driver's core application goes first. The driver's main never gets
    // control back: the probe ends the process itself.
    QByteArray argv0 = QCoreApplication::arguments().value(0).toLocal8Bit();
    delete QCoreApplication::instance();
    int argc = 1;
    char *argv[] = {argv0.data(), nullptr};
    int rc = 0;

    if (mode == QLatin1String("app")) {
        Tilewright::TilewrightApplication application;
        if (!application.main(argc, argv, std::nullopt)) {
            rc = 1;
        } else {
            onFirstFrame(application.rootWindow(), stay);
            rc = Tilewright::runEventLoopUnlessQuit(Tilewright::setupUpdateFunction(),
                                                    &QApplication::exec);
        }
    } else {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        QApplication app(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQmlApplicationEngine engine;
        engine.loadData(baselineWindow());
        auto *window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window) {
            rc = 1;
        } else {
            onFirstFrame(window, stay);
            rc = app.exec();
        }
    }
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    std::fflush(stdout);
    std::exit(rc);
}

} // namespace

TW_BENCH_OP("startup", "app|baseline [--stay]", runProbe, false);
