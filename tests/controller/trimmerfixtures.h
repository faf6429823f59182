#pragma once

// Frame pictures for the trimmer tests: transparent canvases with solid blocks.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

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

} // namespace TrimmerFixtures
