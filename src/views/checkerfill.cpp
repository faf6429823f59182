#include "views/checkerfill.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGNode>

#include <algorithm>
#include <cmath>

namespace Tilewright {

const QColor CheckerFill::DefaultPrimaryColor = QColor(QStringLiteral("Gainsboro"));
const QColor CheckerFill::DefaultSecondaryColor = QColor(QStringLiteral("White"));

namespace {

QSGGeometryNode *newFillNode(const QColor &color)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4, 0,
                                     QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleFan);
    node->setGeometry(geometry);
    auto *material = new QSGFlatColorMaterial;
    material->setColor(color);
    node->setMaterial(material);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

void setQuad(QSGGeometryNode *node, float left, float top, float right, float bottom)
{
    QSGGeometry::Point2D *v = node->geometry()->vertexDataAsPoint2D();
    v[0].set(left, top);
    v[1].set(left, bottom);
    v[2].set(right, bottom);
    v[3].set(right, top);
}

void setColor(QSGGeometryNode *node, const QColor &color)
{
    static_cast<QSGFlatColorMaterial *>(node->material())->setColor(color);
}

// Calls f(x, y) for every square, row by row. Even rows begin with the
// background at x = 0 and a square at x = s, odd rows with a square at x = 0;
// a row holds every square whose left edge is at most w, so an item whose
// width is an exact multiple of s ends some rows with a zero-width square at
// x = w, and an item narrower than two squares places none outside itself.
template <typename F>
void walkSquares(double w, double h, int s, F f)
{
    const double rows = std::ceil(h / s);
    const float fw = float(w);
    const float fs = float(s);
    for (int row = 0; row < rows; ++row) {
        const float y = float(row) * fs;
        for (float x = (row % 2 == 0) ? fs : 0.0f; x <= fw; x += 2 * fs)
            f(x, y);
    }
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
        auto *root = new QSGNode;
        m_geometryDirty = true;
        UpdateGeometry(root);
        return root;
    }
    if (m_geometryDirty)
        UpdateGeometry(oldNode);
    else if (m_colorsDirty)
        UpdateColors(oldNode);
    return oldNode;
}

void CheckerFill::UpdateGeometry(QSGNode *root)
{
    const int s = m_squareSize;
    const double w = width();
    const double h = height();

    int squares = 0;
    walkSquares(w, h, s, [&squares](float, float) { ++squares; });

    while (root->childCount() > squares + 1) {
        QSGNode *last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    while (root->childCount() < squares + 1)
        root->appendChildNode(newFillNode(m_secondaryColor));

    // After a colour change the reused children carry old colours too.
    const QSGNode::DirtyState dirty = m_colorsDirty
            ? QSGNode::DirtyGeometry | QSGNode::DirtyMaterial
            : QSGNode::DirtyState(QSGNode::DirtyGeometry);

    const float fw = float(w);
    const float fh = float(h);
    auto *background = static_cast<QSGGeometryNode *>(root->firstChild());
    setQuad(background, 0.0f, 0.0f, fw, fh);
    setColor(background, m_primaryColor);
    background->markDirty(dirty);

    auto *square = static_cast<QSGGeometryNode *>(background->nextSibling());
    const float fs = float(s);
    walkSquares(w, h, s, [&](float x, float y) {
        setQuad(square, x, y, std::min(x + fs, fw), std::min(y + fs, fh));
        setColor(square, m_secondaryColor);
        square->markDirty(dirty);
        square = static_cast<QSGGeometryNode *>(square->nextSibling());
    });

    m_colorsDirty = false;
    m_geometryDirty = false;
}

void CheckerFill::UpdateColors(QSGNode *root)
{
    bool first = true;
    for (QSGNode *child = root->firstChild(); child; child = child->nextSibling()) {
        auto *node = static_cast<QSGGeometryNode *>(child);
        setColor(node, first ? m_primaryColor : m_secondaryColor);
        node->markDirty(QSGNode::DirtyMaterial);
        first = false;
    }
    m_colorsDirty = false;
}

} // namespace Tilewright
