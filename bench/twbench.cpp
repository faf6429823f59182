#include "benchop.h"

#include "app/signalquitter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <QThreadPool>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct Entry
{
    std::string usage;
    BenchOp::Fn fn;
    bool needsGui;
};

std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> ops;
    return ops;
}

int usage()
{
    std::fprintf(stderr, "usage: twbench OPERATION ARGS... [--threads N]\n");
    for (const auto &[name, entry] : registry())
        std::fprintf(stderr, "  twbench %s %s\n", name.c_str(), entry.usage.c_str());
    return 2;
}

} // namespace

BenchOp::BenchOp(const char *name, const char *usageText, Fn fn, bool needsGui)
{
    registry()[name] = Entry{usageText, std::move(fn), needsGui};
}

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    auto it = registry().find(argv[1]);
    if (it == registry().end())
        return usage();

    std::unique_ptr<QCoreApplication> app;
    if (it->second.needsGui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    // A signal quits the operation's event loop; the operation then ends
    // and its temporary folders and ffmpeg runs are cleaned up as usual.
    // An operation busy outside an event loop for longer than the quitter's
    // grace period is cut short: the quitter cleans up and ends the process.
    int exitCode = 0;
    {
        Tilewright::SignalQuitter quitter;
        QStringList args = QCoreApplication::arguments().mid(2);
        // --threads N, for every operation: the global pool's size. 1 runs
        // the frame loops on the calling thread alone, as before they were
        // spread. The frame loops count twice the pool's size in an int, and
        // every thread costs descriptors: the count is bounded well below.
        const int maxThreads = 1024;
        const int at = args.indexOf(QStringLiteral("--threads"));
        if (at >= 0) {
            bool ok = false;
            const int threads = args.value(at + 1).toInt(&ok);
            if (!ok || threads < 1 || threads > maxThreads) {
                std::fprintf(stderr, "twbench: --threads needs a count from 1 to %d, not \"%s\"\n", maxThreads,
                             qPrintable(args.value(at + 1)));
                return 2;
            }
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            args.erase(args.begin() + at, args.begin() + at + 2);
        }
        exitCode = it->second.fn(args);
        if (quitter.caughtSignal())
            exitCode = quitter.exitCode();
    }
    return exitCode;
}
