// twbench movie DIR OUT.(gif|mp4) [--fps N]: exports DIR's images (name
// order, the largest image as the cell, 32-bit "movieFrame" PNGs, 24 fps by
// default) as a movie or GIF through the exporter, waits for the end of the
// run and prints OUT; non-zero exit on any error record.

#include "benchop.h"
#include "benchutil.h"

#include "common/keyconstants.h"
#include "controller/tw.h"
#include "export/imageutil.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <algorithm>
#include <cstdio>

TW_BENCH_OP("movie", "DIR OUT.(gif|mp4) [--fps N]", [](const QStringList &arguments) -> int {
    QStringList args = arguments;
    // option() takes "--fps V" out of args, so only DIR and OUT should remain; a trailing "--fps"
    // with no value stays in args and gives three arguments, which ends in the usage message.
    const QString fpsText = BenchUtil::option(args, QStringLiteral("--fps"), QStringLiteral("24"));
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: twbench movie DIR OUT.(gif|mp4) [--fps N]\n");
        return 2;
    }
    // The movie dialog's range of frame rates.
    int fps = 0;
    // Text such as "0", "101" or "12.5" is refused with a message, and the exit code is 2, as for
    // a usage error.
    if (!BenchUtil::wholeNumber(fpsText, "--fps", 1, 100, &fps))
        return 2;
    const QDir dir(args.at(0));
    const QString output = QFileInfo(args.at(1)).absoluteFilePath();

    QVariantList model;
    QSize cell(0, 0);
    const QStringList names = dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                             QStringLiteral("*.jpeg"), QStringLiteral("*.tga"),
                                             QStringLiteral("*.bmp")},
                                            QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.absoluteFilePath(name);
        const QSize size = QImageReader(path).size();
        // Unlike BenchUtil::frameFiles, one unreadable file ends the whole run with exit 1 instead
        // of being skipped.
        if (!size.isValid()) {
            std::fprintf(stderr, "twbench: cannot read %s\n", qPrintable(path));
            return 1;
        }
        // Width and height grow separately: images of 64x48 and 50x60 give a 64x60 cell.
        cell = cell.expandedTo(size);
        QVariantMap entry;
        entry.insert(QStringLiteral("source"), QUrl::fromLocalFile(path).toString());
        // Each frame is clipped to its whole picture, starting at the origin.
        entry.insert(QStringLiteral("imageSheetClippingRect"), QRect(QPoint(0, 0), size));
        entry.insert(QStringLiteral("imageTrimRect"), QRect());
        model << entry;
    }
    if (model.isEmpty()) {
        std::fprintf(stderr, "twbench: no images in %s\n", qPrintable(dir.path()));
        return 1;
    }

    QVariantMap request;
    request.insert(QStringLiteral("Model"), model);
    request.insert(QStringLiteral("cellSize"), cell);
    request.insert(Tilewright::startFrameKey, 0);
    // The end frame is an inclusive index: three images give frames 0 to 2.
    request.insert(Tilewright::endFrameKey, model.size() - 1);
    request.insert(Tilewright::frameNameKey, QStringLiteral("movieFrame"));
    request.insert(Tilewright::fileExtKey, QStringLiteral("png"));
    request.insert(Tilewright::bitDepthKey, 32);
    request.insert(Tilewright::fileExtMovieKey, QFileInfo(output).suffix().toLower());
    request.insert(Tilewright::movieFPSKey, QString::number(fps));

    Tilewright::V1::TW *tw = Tilewright::getTW();
    int errors = 0;
    bool started = false;
    // A run that fails at once (the target's folder is missing) has
    // finished before processAsMovie returns.
    bool finished = false;
    QEventLoop loop;
    // All three connections are made before processAsMovie, so signals sent during that call are
    // still counted.
    const QMetaObject::Connection counting = BenchUtil::countErrors(errors);
    const QMetaObject::Connection starting = QObject::connect(
        tw, &Tilewright::V1::TW::progressStatus, [&started] { started = true; });
    const QMetaObject::Connection finishing = QObject::connect(
        tw, &Tilewright::V1::TW::progressFinished, &loop, [&finished, &loop] {
            finished = true;
            loop.quit();
        });

    ImageUtil exporter;
    exporter.processAsMovie(request, output);
    // The wait happens only when progress has started and has not yet ended; a run that never
    // reports progress is not waited for and fails below.
    if (started && !finished)
        loop.exec();
    // The lambdas hold references to locals of this function, so they are cut off before those
    // locals go away.
    for (const QMetaObject::Connection &connection : {counting, starting, finishing})
        QObject::disconnect(connection);
    // A run that raised no error record but never sent progressStatus still counts as a failure.
    if (errors != 0 || !started)
        return 1;
    std::printf("%s\n", qPrintable(output));
    return 0;
});
