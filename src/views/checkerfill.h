#pragma once

#include <QColor>
#include <QQuickItem>

class QSGNode;

namespace Tilewright {

// Paints the checkerboard behind transparent frames: the whole rectangle in
// the primary colour, with squares of the secondary colour laid over it and
// clipped at the right and bottom edges. Even rows begin with the primary
// colour at x = 0 and a square at x = squareSize, odd rows with a square at
// x = 0.
//
// The board is one textured quad, whatever the item's size: a 2 x 2 texel
// texture (one texel per square of a 2 x 2 block) repeated over the item
// with nearest filtering. A size or square size change only rewrites the
// quad's four vertices; a colour change only replaces the small texture.
class CheckerFill : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QColor primaryColor READ getPrimaryColor WRITE setPrimaryColor NOTIFY primaryColorChanged)
    Q_PROPERTY(QColor secondaryColor READ getSecondaryColor WRITE setSecondaryColor NOTIFY secondaryColorChanged)
    Q_PROPERTY(int squareSize READ getSquareSize WRITE setSquareSize NOTIFY squareSizeChanged)

public:
    static const QColor DefaultPrimaryColor;
    static const QColor DefaultSecondaryColor;
    static const int DefaultSquareSize = 15;

    explicit CheckerFill(QQuickItem *parent = nullptr);
    ~CheckerFill() override;

    QColor getPrimaryColor() const;
    void setPrimaryColor(const QColor &color);

    QColor getSecondaryColor() const;
    void setSecondaryColor(const QColor &color);

    int getSquareSize() const;
    void setSquareSize(int squareSize);

signals:
    void primaryColorChanged(QColor newPrimaryColor);
    void secondaryColorChanged(QColor newSecondaryColor);
    void squareSizeChanged(int newSquareSize);

public slots:
    void onWidthChanged();
    void onHeightChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

    // The two steps of updatePaintNode on the board's node: lay the quad over
    // the item (vertices and texture coordinates), or make the texture from
    // the two colours. UpdateColors returns false when no texture could be
    // made.
    void UpdateGeometry(QSGNode *root);
    bool UpdateColors(QSGNode *root);

private:
    QColor m_primaryColor;
    QColor m_secondaryColor;
    int m_squareSize;
    bool m_colorsDirty;
    bool m_geometryDirty;
};

} // namespace Tilewright
