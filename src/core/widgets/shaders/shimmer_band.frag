#version 440
// The light band over one placeholder block: the band's horizontal ramp (clear at 20 % and 80 %
// of its width, full at the middle) times the block's rounded outline, smoothed over one device
// pixel.
layout(location = 0) in vec2 local;
layout(location = 1) in vec2 size;
layout(location = 2) in vec3 shapeOut; // radius, x across the shimmer, the block's opacity
layout(location = 0) out vec4 fragColor;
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
    float radius = shapeOut.x;
    vec2 half_ = size * 0.5;
    vec2 q = abs(local - half_) - (half_ - vec2(radius));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    float p = (shapeOut.y - bandLeft) / bandWidth;
    float ramp = clamp(min(p - 0.2, 0.8 - p) / 0.3, 0.0, 1.0);
    fragColor = color * (ramp * cover * shapeOut.z * qt_Opacity);
}
