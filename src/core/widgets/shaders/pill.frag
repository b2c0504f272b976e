#version 440
// A rounded rectangle (width, height, radius in `box`) filled inside a border, its edges
// smoothed over one device pixel by the distance to the outline. Colours are premultiplied.
layout(location = 0) in vec2 local;
layout(location = 1) in vec3 box;
layout(location = 0) out vec4 fragColor;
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
    vec2 half_ = box.xy * 0.5;
    vec2 q = abs(local - half_) - (half_ - vec2(box.z));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - box.z;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    float inside = clamp(0.5 - (d + borderWidth) * pixelScale, 0.0, 1.0);
    fragColor = (border * (cover - inside) + fill * inside) * qt_Opacity;
}
