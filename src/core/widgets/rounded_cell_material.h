#pragma once

// The rounded-cell material: a picture cell drawn in one pass, as an edge, a placeholder fill
// inside it and the picture over the fill would be drawn one over another, each with its own
// rounded outline smoothed over one device pixel. One node a cell instead of three: a feed's
// rows hold dozens of cells, and each layer would blend over most of the cell's pixels.

#include <QSGGeometry>
#include <QSGMaterial>
#include <QSGMaterialShader>

class QColor;
class QSGTexture;

// A vertex of a cell quad: position, the picture's texture coordinate (it covers the part inside
// the edge, so the quad's corners lie beyond it), the point in the cell (in item units) that the
// shader measures the outlines from, and the picture's fade (0: none drawn). The fade rides on
// the vertices so that cells fading in batch with the rest.
struct RoundedCellVertex {
    float x, y;
    float u, v;
    float itemX, itemY;
    float fade;
};

const QSGGeometry::AttributeSet &roundedCellAttributes();

class RoundedCellMaterial : public QSGMaterial
{
public:
    RoundedCellMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // Equal cells over one texture (an atlas holds many small pictures) draw in one batch.
    int compare(const QSGMaterial *other) const override;

    // Premultiplied, as a one-colour texture of the colour would hold it.
    static void premultiplied(const QColor &color, float out[4]);

    QSGTexture *texture = nullptr;
    float width = 0;
    float height = 0;
    float pixelScale = 1;
    float edge = 0; // the edge's width; the fill and the picture lie inside it
    float radius = 0; // the cell's outline
    float fillRadius = 0; // the fill's, inside the edge
    float pictureRadius = 0; // the picture's, inside the edge
    float edgeColor[4] = {0, 0, 0, 0};
    float fillColor[4] = {0, 0, 0, 0};
};
