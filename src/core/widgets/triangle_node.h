#pragma once

// The one node of an item that draws its own triangles with one material: made the first time,
// refilled with the item's vertices on each update, and gone when there is nothing to draw.

#include <QList>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <cstring>

template<typename Material, typename Vertex>
QSGGeometryNode *filledTriangleNode(QSGNode *old, const QSGGeometry::AttributeSet &attributes,
                                    const QList<Vertex> &vertices)
{
    if (vertices.isEmpty()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(attributes, 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new Material);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry *geometry = node->geometry();
    geometry->allocate(int(vertices.size()));
    std::memcpy(geometry->vertexData(), vertices.constData(), vertices.size() * sizeof(Vertex));
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

// A node that draws a picture as an image node does: through the plain texture material while the
// item is fully opaque, through the one that multiplies by the opacity when it is translucent, so
// that it batches with image items. `seeThrough`: the picture has transparent parts and blends
// even at full opacity.
inline QSGGeometryNode *newTextureNode(QSGGeometry::DrawingMode mode, int vertexCount, bool seeThrough)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), vertexCount);
    geometry->setDrawingMode(mode);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    auto *opaque = new QSGOpaqueTextureMaterial;
    if (seeThrough)
        opaque->setFlag(QSGMaterial::Blending);
    auto *translucent = new QSGTextureMaterial;
    for (QSGOpaqueTextureMaterial *m : {opaque, static_cast<QSGOpaqueTextureMaterial *>(translucent)}) {
        m->setFiltering(QSGTexture::Linear);
        m->setMipmapFiltering(QSGTexture::None);
    }
    node->setOpaqueMaterial(opaque);
    node->setFlag(QSGNode::OwnsOpaqueMaterial);
    node->setMaterial(translucent);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

inline void setNodeTexture(QSGGeometryNode *node, QSGTexture *texture)
{
    for (QSGMaterial *m : {node->material(), node->opaqueMaterial()})
        static_cast<QSGOpaqueTextureMaterial *>(m)->setTexture(texture);
}
