#include "benchop.h"

#include "app/signalquitter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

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
    std::fprintf(stderr, "usage: twbench OPERATION ARGS...\n");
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
    // An operation busy outside an event loop sees the signal when it gets
    // back to one, or ends first.
    int exitCode = 0;
    {
        Tilewright::SignalQuitter quitter;
        const QStringList args = QCoreApplication::arguments().mid(2);
        exitCode = it->second.fn(args);
        if (quitter.caughtSignal())
            exitCode = quitter.exitCode();
    }
    return exitCode;
}
