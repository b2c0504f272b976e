#version 440
// Passes each block's own coordinates and the point's place across the shimmer (kept apart from
// the position, which the renderer may move into its batch's space).
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 blockPoint;
layout(location = 2) in vec2 blockSize;
layout(location = 3) in vec3 shape;
layout(location = 0) out vec2 local;
layout(location = 1) out vec2 size;
layout(location = 2) out vec3 shapeOut;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float bandLeft;
    float bandWidth;
    float pixelScale;
    vec4 color;
};

void main()
{
    local = blockPoint;
    size = blockSize;
    shapeOut = shape;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
