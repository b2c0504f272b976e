#version 440
// Passes the picture's coordinates and the point's place in the item (kept apart from the
// position, which the renderer may move into its batch's space).
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 2) in vec2 itemPoint;
layout(location = 0) out vec2 texCoord;
layout(location = 1) out vec2 local;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    vec2 size;
    float pixelScale;
    float fade;
    vec4 backdrop;
};

void main()
{
    texCoord = qt_VertexTexCoord;
    local = itemPoint;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
