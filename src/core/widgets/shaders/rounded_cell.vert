#version 440
// Passes the picture's coordinates, the point's place in the cell (kept apart from the position,
// which the renderer may move into its batch's space) and the picture's fade.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 2) in vec2 itemPoint;
layout(location = 3) in float pictureFade;
layout(location = 0) out vec2 texCoord;
layout(location = 1) out vec2 local;
layout(location = 2) out float fade;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
    vec2 size;
    vec4 edgeColor;
    vec4 fillColor;
    vec4 shape;
};

void main()
{
    texCoord = qt_VertexTexCoord;
    local = itemPoint;
    fade = pictureFade;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
