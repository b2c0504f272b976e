/*
 * Supplies the shared default look, copies of a look with some fields replaced, and the fixed
 * palette of subtitle colours.
 */
#include "features/player/data/subtitle_style.h"

const SubtitleStyle &SubtitleStyle::defaults()
{
    static const SubtitleStyle style;
    return style;
}

// A parameter left empty keeps the present value, so copyWith(40.0) changes the size alone. No
// range is applied here.
SubtitleStyle SubtitleStyle::copyWith(std::optional<double> newFontSize,
                                      std::optional<double> newBackgroundOpacity,
                                      std::optional<double> newLift, std::optional<quint32> newColor) const
{
    SubtitleStyle out = *this;
    out.fontSize = newFontSize.value_or(fontSize);
    out.backgroundOpacity = newBackgroundOpacity.value_or(backgroundOpacity);
    out.lift = newLift.value_or(lift);
    out.color = newColor.value_or(color);
    return out;
}

const QList<quint32> &subtitleColors()
{
    static const QList<quint32> colors = {0xFFFFFFFF, 0xFFF4E4A6, 0xFFFFD54A, 0xFF7EE8B2, 0xFF5AB8FF,
                                          0xFFC792EA, 0xFFFF6B8A, 0xFFB0B0B0, 0xFFFF5252};
    return colors;
}
