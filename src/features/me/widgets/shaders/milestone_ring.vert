#version 440
// Passes the point's place from the ring's centre (kept apart from the position, which the
// renderer may move into its batch's space).
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 fromCentre;
layout(location = 0) out vec2 local;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    float halfStroke;
    float sweep;
    float pixelScale;
    vec4 trackColour;
    vec4 arcColour;
};

void main()
{
    local = fromCentre;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
