#pragma once

// The rounded-picture material: a texture drawn inside a rounded rectangle, its edge smoothed
// over one device pixel; a one-colour texture draws a rounded rectangle of that colour. Shared
// by every item that draws pictures with rounded corners in its own nodes, so that they batch
// and look alike.

#include <QSGGeometry>
#include <QSGMaterial>
#include <QSGMaterialShader>

class QSGTexture;

// A vertex of a picture quad: position, texture coordinate, and the point in the rounded
// rectangle (in item units) that the shader measures the corners from.
struct RoundedPictureVertex {
    float x, y;
    float u, v;
    float itemX, itemY;
};

const QSGGeometry::AttributeSet &roundedPictureAttributes();

class RoundedPictureMaterial : public QSGMaterial
{
public:
    RoundedPictureMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // Equal shapes over one texture (an atlas holds many small pictures) draw in one batch.
    int compare(const QSGMaterial *other) const override;

    QSGTexture *texture = nullptr;
    float radius = 0;
    float width = 0;
    float height = 0;
    float pixelScale = 1;
    float fade = 1; // the picture's own opacity, over the backdrop
    // Drawn beneath the picture inside the same outline, premultiplied (none by default). An
    // opaque backdrop makes the whole shape opaque whatever the picture and its fade.
    float backdrop[4] = {0, 0, 0, 0};
};
