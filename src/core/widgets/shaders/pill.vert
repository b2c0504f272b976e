#version 440
// Passes the point's place in its shape and the shape itself (kept apart from the position,
// which the renderer moves into its batch's space when shapes merge).
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 shapePoint;
layout(location = 2) in vec3 shapeBox;
layout(location = 0) out vec2 local;
layout(location = 1) out vec3 box;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float borderWidth;
    float pixelScale;
    vec4 fill;
    vec4 border;
};

void main()
{
    local = shapePoint;
    box = shapeBox;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
