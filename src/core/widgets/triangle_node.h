#pragma once

// The one node of an item that draws its own triangles with one material: made the first time,
// refilled with the item's vertices on each update, and gone when there is nothing to draw.

#include <QList>
#include <QSGGeometryNode>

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
