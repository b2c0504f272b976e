#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The look of subtitle text: size, background opacity, how far it is raised above the bottom,
// and its colour as a 32-bit ARGB value of the palette below.
struct SubtitleStyle
{
    static constexpr double kDefaultFontSize = 34.0;
    static constexpr double kDefaultBackgroundOpacity = 0.7;
    static constexpr quint32 kWhite = 0xFFFFFFFF;

    double fontSize = kDefaultFontSize;     // logical pixels
    double backgroundOpacity = kDefaultBackgroundOpacity;
    double lift = 0.0;                      // logical pixels added to the bottom margin
    quint32 color = kWhite;

    static const SubtitleStyle &defaults();
    SubtitleStyle copyWith(std::optional<double> fontSize = std::nullopt,
                           std::optional<double> backgroundOpacity = std::nullopt,
                           std::optional<double> lift = std::nullopt,
                           std::optional<quint32> color = std::nullopt) const;

    friend bool operator==(const SubtitleStyle &, const SubtitleStyle &) = default;
};

// The nine subtitle colours the tracks panel offers, white first.
const QList<quint32> &subtitleColors();
