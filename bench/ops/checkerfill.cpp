// Checkerboard geometry changes: a CheckerFill of SIZE x SIZE (squares of
// 15) in a window under a display, resized STEPS times (alternately one
// pixel smaller and back, then a square size change every tenth step), each
// change drawn by grabbing the window. Prints "NAME VALUE" lines:
// update-p50-us, update-max-us (the time spent in updatePaintNode per
// change), nodes (in the item's subtree after the last change), steps.
//
//   twbench checkerfill SIZE [STEPS]

#include "benchop.h"

#include "views/checkerfill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSGNode>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class TimedFill : public Tilewright::CheckerFill
{
public:
    std::vector<qint64> nanos;
    int nodes = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override
    {
        QElapsedTimer timer;
        timer.start();
        QSGNode *node = CheckerFill::updatePaintNode(oldNode, data);
        nanos.push_back(timer.nsecsElapsed());
        nodes = count(node);
        return node;
    }

private:
    static int count(QSGNode *n)
    {
        int c = n ? 1 : 0;
        for (QSGNode *child = n ? n->firstChild() : nullptr; child; child = child->nextSibling())
            c += count(child);
        return c;
    }
};

} // namespace

TW_BENCH_OP("checkerfill", "SIZE [STEPS]", [](const QStringList &args) {
    bool ok = false;
    const int size = args.value(0).toInt(&ok);
    const int steps = args.size() > 1 ? args.at(1).toInt() : 50;
    if (!ok || size < 1 || steps < 1) {
        std::fprintf(stderr, "twbench checkerfill: SIZE and STEPS must be positive\n");
        return 2;
    }

    QQuickWindow window;
    window.resize(320, 240);
    auto *fill = new TimedFill;
    fill->setParent(&window);
    fill->setParentItem(window.contentItem());
    fill->setSize(QSizeF(size, size));
    window.show();
    QElapsedTimer exposing;
    exposing.start();
    while (!window.isExposed() && exposing.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.isExposed()) {
        std::fprintf(stderr, "twbench checkerfill: the window was never shown\n");
        return 1;
    }
    window.grabWindow();
    fill->nanos.clear();

    bool smaller = false;
    for (int i = 0; i < steps; ++i) {
        if (i % 10 == 9) {
            fill->setSquareSize(fill->getSquareSize() == 15 ? 16 : 15);
        } else {
            smaller = !smaller;
            fill->setSize(QSizeF(size - (smaller ? 1 : 0), size));
        }
        window.grabWindow();
    }

    std::vector<qint64> t = fill->nanos;
    if (t.empty()) {
        std::fprintf(stderr, "twbench checkerfill: the item was never updated\n");
        return 1;
    }
    std::sort(t.begin(), t.end());
    std::printf("update-p50-us %.1f\n", t[t.size() / 2] / 1000.0);
    std::printf("update-max-us %.1f\n", t.back() / 1000.0);
    std::printf("nodes %d\n", fill->nodes);
    std::printf("steps %d\n", int(t.size()));
    return 0;
}, true);
