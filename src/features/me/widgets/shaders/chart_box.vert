#version 440
// Passes each box's own coordinates (from its centre), half size, corner radii and colour (kept
// apart from the position, which the renderer may move into its batch's space).
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 fromCentre;
layout(location = 2) in vec4 shape; // half width, half height, top radius, bottom radius
layout(location = 3) in vec4 colour; // premultiplied
layout(location = 0) out vec2 local;
layout(location = 1) out vec4 shapeOut;
layout(location = 2) out vec4 colourOut;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
};

void main()
{
    local = fromCentre;
    shapeOut = shape;
    colourOut = colour;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
