#pragma once

// Inputs a journey makes for itself, in its own temporary folder: movies
// from ffmpeg's testsrc, still pictures and sheets written by Qt, and the
// frames ffmpeg itself takes out of a movie (the reference a user would
// compare with).

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace JourneyInputs {

// Runs a program with an argument list (no shell); true on exit code 0.
// The output of both channels lands in output when given.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr,
         int timeoutMs = 120000);

// An H.264 mp4 of testsrc: frames frames of size at rate frames/s.
bool makeMovie(const QString &path, int frames, QSize size, int rate = 24);

// Every frame of the movie as folder/f%03d.png (f001.png first), as
// `ffmpeg -i movie f%03d.png` writes them.
bool ffmpegFrames(const QString &movie, const QString &folder);

// A picture of one colour with a small mark of another in its top-left
// corner (so frames differ in more than their colour).
QImage still(QSize size, QColor fill, QColor mark);
bool writePng(const QImage &image, const QString &path);

// The colour of cell i of a sheet: sixteen clearly different colours.
QColor cellColour(int i);
// A sheet of columns x rows cells of cellSize, cell i filled with cellColour(i).
QImage sheet(int columns, int rows, QSize cellSize);

QList<QUrl> urls(const QStringList &paths);

// Largest difference of one channel between two pictures of one size
// (ARGB, unpremultiplied); -1 when their sizes differ.
int maxChannelDifference(const QImage &a, const QImage &b);
// Mean absolute channel difference (0..255).
double meanChannelDifference(const QImage &a, const QImage &b);

// Frame count, frame rate (num/den) and size of a movie by ffprobe.
struct Probe
{
    int frames = -1;
    double fps = 0;
    QSize size;
};
Probe probe(const QString &movie);

} // namespace JourneyInputs
