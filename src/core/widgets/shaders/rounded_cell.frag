#version 440
// A cell as three layers drawn one over another would leave it: the cell's rounded box in the
// edge colour, the fill's box inside the edge, the picture over the fill with its own corners,
// each smoothed over one device pixel and each faded by the opacity on its own. The fill and the
// picture keep to the pixels their own quads would cover: those whose centres lie inside the edge,
// and of those on it (a box at half a pixel), the ones on its left and bottom sides, as the
// rasteriser has it.
layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec2 local;
layout(location = 2) in float fade;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
    vec2 size;
    vec4 edgeColor;
    vec4 fillColor;
    vec4 shape; // edge width, the cell's radius, the fill's, the picture's
};
layout(binding = 1) uniform sampler2D source;

float coverage(vec2 p, vec2 boxSize, float radius)
{
    vec2 half_ = boxSize * 0.5;
    vec2 q = abs(p - half_) - (half_ - vec2(radius));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - d * pixelScale, 0.0, 1.0);
}

void main()
{
    float edge = shape.x;
    vec2 inner = local - vec2(edge);
    vec2 innerSize = size - vec2(2.0 * edge);
    // Within a 512th of a pixel of a side is on it: the rasteriser places sides on a finer grid
    // than that, and the interpolated point strays from it by less.
    vec2 from_ = inner * pixelScale;
    vec2 to_ = (innerSize - inner) * pixelScale;
    float on = 1.0 / 512.0;
    float inside = (from_.x > -on && from_.y > on && to_.x > on && to_.y > -on) ? 1.0 : 0.0;
    vec4 edged = edgeColor * (coverage(local, size, shape.y) * qt_Opacity);
    vec4 filled = fillColor * (coverage(inner, innerSize, shape.z) * inside * qt_Opacity);
    vec4 picture = texture(source, texCoord) * (coverage(inner, innerSize, shape.w) * inside * (qt_Opacity * fade));
    vec4 beneath = filled + edged * (1.0 - filled.a);
    fragColor = picture + beneath * (1.0 - picture.a);
}
