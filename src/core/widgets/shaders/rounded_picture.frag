#version 440
// The picture inside a rounded rectangle, its edge smoothed over one device pixel: the distance
// to the outline decides the coverage. The picture lies, faded by `fade`, over `backdrop`
// (premultiplied; transparent where nothing lies beneath it).
layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec2 local;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    vec2 size;
    float pixelScale;
    float fade;
    vec4 backdrop;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 half_ = size * 0.5;
    vec2 q = abs(local - half_) - (half_ - vec2(radius));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    vec4 picture = texture(source, texCoord) * fade;
    fragColor = (picture + backdrop * (1.0 - picture.a)) * (cover * qt_Opacity);
}
