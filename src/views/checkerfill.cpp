#include "views/checkerfill.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <memory>

namespace Tilewright {

const QColor CheckerFill::DefaultPrimaryColor = QColor(QStringLiteral("Gainsboro"));
const QColor CheckerFill::DefaultSecondaryColor = QColor(QStringLiteral("White"));

namespace {

// The board's one node: a textured quad that owns its geometry, material
// and texture. It is made and destroyed on the render thread, so the
// texture goes with the graphics context that made it.
class BoardNode : public QSGGeometryNode
{
public:
    BoardNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&m_geometry);

        // Nearest filtering keeps the square edges crisp; Repeat lays the
        // 2 x 2 block over the whole item.
        m_material.setFiltering(QSGTexture::Nearest);
        m_material.setMipmapFiltering(QSGTexture::None);
        m_material.setHorizontalWrapMode(QSGTexture::Repeat);
        m_material.setVerticalWrapMode(QSGTexture::Repeat);
        setMaterial(&m_material);
    }

    QSGGeometry *quad() { return &m_geometry; }
    bool hasTexture() const { return m_texture != nullptr; }

    // Takes the texture over and draws with it. Should the scene graph have
    // put the image in an atlas after all, the board draws from a copy of
    // its own (owned by the atlas texture), as a part of an atlas cannot
    // repeat.
    void setTexture(std::unique_ptr<QSGTexture> texture)
    {
        QSGTexture *shown = texture.get();
        if (texture->isAtlasTexture()) {
            if (QSGTexture *own = texture->removedFromAtlas())
                shown = own;
        }
        m_material.setTexture(shown);
        m_material.setFlag(QSGMaterial::Blending, shown->hasAlphaChannel());
        m_texture = std::move(texture);
        markDirty(QSGNode::DirtyMaterial);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
};

// One 2 x 2 block of the board: the primary colour at the top left and
// bottom right, the secondary colour laid over it at the other two. A
// translucent secondary colour thus shows the primary one through it, as a
// square laid over the background would.
QImage blockImage(const QColor &primary, const QColor &secondary)
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(primary);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(1, 0, 1, 1, secondary);
    painter.fillRect(0, 1, 1, 1, secondary);
    painter.end();
    return image;
}

} // namespace

CheckerFill::CheckerFill(QQuickItem *parent)
    : QQuickItem(parent),
      m_primaryColor(DefaultPrimaryColor),
      m_secondaryColor(DefaultSecondaryColor),
      m_squareSize(DefaultSquareSize),
      m_colorsDirty(false),
      m_geometryDirty(true)
{
    setFlag(QQuickItem::ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &CheckerFill::onWidthChanged);
    connect(this, &QQuickItem::heightChanged, this, &CheckerFill::onHeightChanged);
}

CheckerFill::~CheckerFill() = default;

QColor CheckerFill::getPrimaryColor() const
{
    return m_primaryColor;
}

void CheckerFill::setPrimaryColor(const QColor &color)
{
    if (color == m_primaryColor)
        return;
    m_primaryColor = color;
    m_colorsDirty = true;
    emit primaryColorChanged(color);
    update();
}

QColor CheckerFill::getSecondaryColor() const
{
    return m_secondaryColor;
}

void CheckerFill::setSecondaryColor(const QColor &color)
{
    if (color == m_secondaryColor)
        return;
    m_secondaryColor = color;
    m_colorsDirty = true;
    emit secondaryColorChanged(color);
    update();
}

int CheckerFill::getSquareSize() const
{
    return m_squareSize;
}

void CheckerFill::setSquareSize(int squareSize)
{
    if (squareSize < 1 || squareSize == m_squareSize)
        return;
    m_squareSize = squareSize;
    m_geometryDirty = true;
    emit squareSizeChanged(squareSize);
    update();
}

void CheckerFill::onWidthChanged()
{
    m_geometryDirty = true;
}

void CheckerFill::onHeightChanged()
{
    m_geometryDirty = true;
}

QSGNode *CheckerFill::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (!oldNode) {
        auto node = std::make_unique<BoardNode>();
        if (!UpdateColors(node.get()))
            return nullptr; // no scene graph to make the texture in yet
        UpdateGeometry(node.get());
        return node.release();
    }
    if (m_geometryDirty)
        UpdateGeometry(oldNode);
    if (m_colorsDirty)
        UpdateColors(oldNode);
    return oldNode;
}

void CheckerFill::UpdateGeometry(QSGNode *root)
{
    auto *node = static_cast<BoardNode *>(root);
    const double w = width();
    const double h = height();
    // One texture repeat spans two squares each way.
    const double span = 2.0 * m_squareSize;
    QSGGeometry::updateTexturedRectGeometry(node->quad(), QRectF(0, 0, w, h),
                                            QRectF(0, 0, w / span, h / span));
    node->markDirty(QSGNode::DirtyGeometry);
    m_geometryDirty = false;
}

bool CheckerFill::UpdateColors(QSGNode *root)
{
    auto *node = static_cast<BoardNode *>(root);
    QQuickWindow *win = window();
    if (!win)
        return node->hasTexture();

    // Not TextureCanUseAtlas: a part of an atlas cannot repeat.
    QQuickWindow::CreateTextureOptions options;
    if (m_primaryColor.alpha() == 255 && m_secondaryColor.alpha() == 255)
        options |= QQuickWindow::TextureIsOpaque;
    std::unique_ptr<QSGTexture> texture(
            win->createTextureFromImage(blockImage(m_primaryColor, m_secondaryColor), options));
    if (!texture)
        return node->hasTexture();
    node->setTexture(std::move(texture));
    m_colorsDirty = false;
    return true;
}

} // namespace Tilewright
