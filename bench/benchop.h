#pragma once

#include <QStringList>

#include <functional>

// One twbench operation: gets the arguments after its name, returns the exit
// code. An operation that needs a QGuiApplication (pixmaps, the clipboard,
// the image provider) says so; the rest run under a QCoreApplication.
struct BenchOp
{
    using Fn = std::function<int(const QStringList &args)>;
    BenchOp(const char *name, const char *usage, Fn fn, bool needsGui = false);
};

#define TW_BENCH_CONCAT2(a, b) a##b
#define TW_BENCH_CONCAT(a, b) TW_BENCH_CONCAT2(a, b)
// TW_BENCH_OP("trim", "DIR", [](const QStringList &args) { ... });
#define TW_BENCH_OP(...) static BenchOp TW_BENCH_CONCAT(benchOp_, __LINE__)(__VA_ARGS__)
