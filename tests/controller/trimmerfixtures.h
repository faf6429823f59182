#pragma once

// Frame pictures for the trimmer and image-query tests: transparent canvases
// with solid blocks, saved as PNG files into a test's temporary folder.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace TrimmerFixtures {

inline QImage transparent(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

inline QImage withBlock(QImage image, const QRect &block, QColor colour)
{
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            image.setPixelColor(x, y, colour);
    return image;
}

// The path of the picture saved as dir/name; a test fixture that cannot be
// written ends the test.
inline QString savePng(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace TrimmerFixtures
