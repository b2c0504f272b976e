#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// How the picture fills its box, in the order the fit control cycles through.
enum class VideoFit { best, fit, fill, stretch, wide, classic, cinema };

// contain shows the whole picture, cover fills the box and crops, fill stretches to the box.
enum class BoxFit { contain, cover, fill };

QString videoFitLabel(VideoFit fit);
BoxFit videoFitBox(VideoFit fit);
// The width-to-height ratio the picture is laid out at instead of the video's own; none to keep it.
std::optional<double> videoFitAspect(VideoFit fit);
// The next mode; after the last, the first.
VideoFit nextVideoFit(VideoFit fit);
// The box fit in force: for best, cover when the view and the video differ in shape by 5 % or
// less, else contain; the mode's own for the others.
BoxFit boxFitFor(VideoFit fit, std::optional<double> viewAspect, std::optional<double> videoAspect);
// The hint beside the fit label: only for best.
std::optional<QString> videoFitHint(VideoFit fit, BoxFit box);
// Where the picture goes in a view: laid out at the aspect (none: the view's own shape), fitted
// by box, centred. The rectangle may overflow the view (cover); the view clips it.
QRectF pictureRect(QSizeF view, std::optional<double> aspect, BoxFit box);
