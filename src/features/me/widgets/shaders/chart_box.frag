#version 440
// A box of the column chart: its top and bottom corners rounded by their own radii, the edge
// smoothed over one device pixel.
layout(location = 0) in vec2 local;
layout(location = 1) in vec4 shapeOut;
layout(location = 2) in vec4 colourOut;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
};

void main()
{
    vec2 halfSize = shapeOut.xy;
    // y grows downwards: the top corners above the centre.
    float radius = local.y < 0.0 ? shapeOut.z : shapeOut.w;
    vec2 q = abs(local) - halfSize + vec2(radius);
    float d = min(max(q.x, q.y), 0.0) + length(max(q, vec2(0.0))) - radius;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    fragColor = colourOut * (cover * qt_Opacity);
}
