/*
 * Makes the inputs that journeys feed the program and measures what comes back. The ffmpeg and
 * ffprobe runs all go through run, and makeMovie, ffmpegFrames and probe only build its argument
 * lists. still, sheet and cellColour paint pictures with QPainter, and writePng stores them. The
 * two difference functions convert both pictures to ARGB32 before comparing them. probe parses
 * ffprobe's key=value lines into a Probe whose frames stays -1 when ffprobe fails.
 */
#include "journeyinputs.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>

namespace JourneyInputs {

// Merged channels put error and normal output in one stream, in the order written. A program that
// does not start within 10 s gives false and leaves output untouched. One still running at
// timeoutMs has its output so far stored, is killed, and also gives false.
bool run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    const bool finished = process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    // A crash exit counts as failure even when its exit code reads 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeMovie(const QString &path, int frames, QSize size, int rate)
{
    // For the default rate this gives "testsrc=size=160x120:rate=24"; -frames:v ends the source
    // after frames frames, and -y replaces a file already at path.
    const QString source = QStringLiteral("testsrc=size=%1x%2:rate=%3")
                               .arg(size.width()).arg(size.height()).arg(rate);
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), source, QStringLiteral("-frames:v"), QString::number(frames),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), path});
}

bool ffmpegFrames(const QString &movie, const QString &folder)
{
    // The folder and its parents are made first; if that fails, ffmpeg is never run and the result
    // is false.
    if (!QDir().mkpath(folder))
        return false;
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                QStringLiteral("-y"), QStringLiteral("-i"), movie,
                QDir(folder).filePath(QStringLiteral("f%03d.png"))});
}

QImage still(QSize size, QColor fill, QColor mark)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QPainter painter(&image);
    // The mark starts at (2,2) and covers a quarter of each side, at least one pixel: a 40x30
    // still gets a 10x7 mark.
    painter.fillRect(QRect(2, 2, qMax(1, size.width() / 4), qMax(1, size.height() / 4)), mark);
    painter.end();
    return image;
}

bool writePng(const QImage &image, const QString &path)
{
    return image.save(path, "PNG");
}

QColor cellColour(int i)
{
    static const QColor colours[] = {
        QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(0, 0, 255),     QColor(255, 255, 0),
        QColor(255, 0, 255),   QColor(0, 255, 255),   QColor(128, 0, 0),     QColor(0, 128, 0),
        QColor(0, 0, 128),     QColor(128, 128, 0),   QColor(128, 0, 128),   QColor(0, 128, 128),
        QColor(255, 128, 0),   QColor(128, 255, 0),   QColor(0, 128, 255),   QColor(255, 255, 255),
    };
    // Indexes outside 0..15 are clamped: cell 20 takes the colour of cell 15, and -1 that of cell
    // 0.
    return colours[qBound(0, i, 15)];
}

QImage sheet(int columns, int rows, QSize cellSize)
{
    QImage image(columns * cellSize.width(), rows * cellSize.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int i = 0; i < columns * rows; ++i) {
        // Cells run row by row. With 4 columns of 64x64, cell 5 sits at (64, 64) and cell 15 at
        // (192, 192).
        const QRect cell((i % columns) * cellSize.width(), (i / columns) * cellSize.height(),
                         cellSize.width(), cellSize.height());
        painter.fillRect(cell, cellColour(i));
    }
    painter.end();
    return image;
}

QList<QUrl> urls(const QStringList &paths)
{
    QList<QUrl> list;
    for (const QString &path : paths)
        list.append(QUrl::fromLocalFile(path));
    return list;
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    // A size mismatch has already returned -1. The conversion lets pictures of any format be read
    // as QRgb words, and the result is the worst of all four channels over every pixel.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, std::abs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, std::abs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, std::abs(qBlue(p[col]) - qBlue(q[col])));
            worst = qMax(worst, std::abs(qAlpha(p[col]) - qAlpha(q[col])));
        }
    }
    return worst;
}

double meanChannelDifference(const QImage &a, const QImage &b)
{
    // Unequal sizes or a null picture give 255, the largest possible mean, so a caller's "mean <
    // limit" check fails.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Alpha is not summed, so the divisor is three channels per pixel: a 2x1 pair differing by 30
    // in red on one pixel gives 30 / 6 = 5.
    return sum / (3.0 * x.width() * x.height());
}

Probe probe(const QString &movie)
{
    Probe result;
    QString out;
    if (!run(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
              QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
              QStringLiteral("stream=nb_read_frames,r_frame_rate,width,height"), QStringLiteral("-of"),
              QStringLiteral("default=noprint_wrappers=1"), movie},
             &out))
        return result;
    // -count_frames makes ffprobe decode the stream to count its frames. r_frame_rate arrives as a
    // fraction, so "24/1" gives 24, and a zero denominator falls back to the numerator. If ffprobe
    // fails, frames stays -1, fps stays 0 and the size stays invalid.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("nb_read_frames")) {
            result.frames = value.toInt();
        } else if (key == QLatin1String("r_frame_rate")) {
            const double num = value.section(QLatin1Char('/'), 0, 0).toDouble();
            const double den = value.section(QLatin1Char('/'), 1, 1).toDouble();
            result.fps = den > 0 ? num / den : num;
        } else if (key == QLatin1String("width")) {
            result.size.setWidth(value.toInt());
        } else if (key == QLatin1String("height")) {
            result.size.setHeight(value.toInt());
        }
    }
    return result;
}

} // namespace JourneyInputs
