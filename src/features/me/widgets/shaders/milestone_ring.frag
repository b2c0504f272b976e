#version 440
// The milestone ring: the full track circle, then the arc from twelve o'clock clockwise with
// round caps over it, each edge smoothed over one device pixel.
layout(location = 0) in vec2 local;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    float halfStroke;
    float sweep;
    float pixelScale;
    vec4 trackColour; // premultiplied
    vec4 arcColour;   // premultiplied
};

const float fullTurn = 6.28318530718;

void main()
{
    float ringDistance = abs(length(local) - radius) - halfStroke;
    float track = clamp(0.5 - ringDistance * pixelScale, 0.0, 1.0);
    float arc = 0.0;
    if (sweep > 0.0) {
        // Clockwise from twelve o'clock; y grows downwards.
        float angle = atan(local.x, -local.y);
        if (angle < 0.0)
            angle += fullTurn;
        float d = ringDistance;
        if (sweep < fullTurn && angle > sweep) {
            // Past the arc's ends: the nearer round cap.
            vec2 start = vec2(0.0, -radius);
            vec2 end = vec2(radius * sin(sweep), -radius * cos(sweep));
            d = min(length(local - start), length(local - end)) - halfStroke;
        }
        arc = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    }
    vec4 under = trackColour * track;
    vec4 over = arcColour * arc;
    fragColor = (over + under * (1.0 - over.a)) * qt_Opacity;
}
