#pragma once

#include <QColor>
#include <QQuickItem>

class QSGNode;

namespace Tilewright {

// Paints the checkerboard behind transparent frames: the whole rectangle in
// the primary colour, with squares of the secondary colour laid over it and
// clipped at the right and bottom edges. Squares are rebuilt only when the
// size or the square size changes; a colour change only recolours them.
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

    // The two steps of updatePaintNode: lay out (and recolour) every child,
    // or only recolour them.
    void UpdateGeometry(QSGNode *root);
    void UpdateColors(QSGNode *root);

private:
    QColor m_primaryColor;
    QColor m_secondaryColor;
    int m_squareSize;
    bool m_colorsDirty;
    bool m_geometryDirty;
};

} // namespace Tilewright
