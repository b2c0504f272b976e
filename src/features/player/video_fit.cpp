/*
 * Works out how a picture is cropped, stretched or centred in a view. A mode yields an optional
 * forced aspect through videoFitAspect and a box fit through boxFitFor; pictureRect turns an
 * aspect and a box fit into a rectangle. Results depend on the arguments alone.
 */
#include "features/player/video_fit.h"

#include <algorithm>

namespace {
constexpr double kSameShape = 0.05;
}

QString videoFitLabel(VideoFit fit)
{
    switch (fit) {
    case VideoFit::best:
        return QStringLiteral("Best Fit");
    case VideoFit::fit:
        return QStringLiteral("Fit");
    case VideoFit::fill:
        return QStringLiteral("Fill");
    case VideoFit::stretch:
        return QStringLiteral("Stretch");
    case VideoFit::wide:
        return QStringLiteral("16:9");
    case VideoFit::classic:
        return QStringLiteral("4:3");
    case VideoFit::cinema:
        return QStringLiteral("21:9");
    }
    return {};
}

BoxFit videoFitBox(VideoFit fit)
{
    switch (fit) {
    case VideoFit::fill:
        return BoxFit::cover;
    case VideoFit::stretch:
        return BoxFit::fill;
    // The forced shapes are shown whole at the ratio from videoFitAspect; best also ends here, but
    // boxFitFor decides it earlier.
    default:
        return BoxFit::contain;
    }
}

std::optional<double> videoFitAspect(VideoFit fit)
{
    switch (fit) {
    case VideoFit::wide:
        return 16.0 / 9.0;
    case VideoFit::classic:
        return 4.0 / 3.0;
    case VideoFit::cinema:
        return 21.0 / 9.0;
    default:
        return std::nullopt;
    }
}

VideoFit nextVideoFit(VideoFit fit)
{
    // Relies on the enumerators being consecutive with cinema last; a mode added after it needs
    // this test moved.
    return fit == VideoFit::cinema ? VideoFit::best : VideoFit(int(fit) + 1);
}

BoxFit boxFitFor(VideoFit fit, std::optional<double> viewAspect, std::optional<double> videoAspect)
{
    if (fit != VideoFit::best)
        return videoFitBox(fit);
    if (!viewAspect || !videoAspect || *viewAspect <= 0 || *videoAspect <= 0)
        return BoxFit::contain;
    // Smaller over larger, so it does not matter which is wider: 1.85 against 1.78 gives 0.96 and
    // covers, 1.6 against 1.78 gives 0.90 and is contained.
    const double ratio = std::min(*viewAspect, *videoAspect) / std::max(*viewAspect, *videoAspect);
    return 1 - ratio <= kSameShape ? BoxFit::cover : BoxFit::contain;
}

std::optional<QString> videoFitHint(VideoFit fit, BoxFit box)
{
    if (fit != VideoFit::best)
        return std::nullopt;
    return box == BoxFit::cover ? QStringLiteral("Filling the screen") : QStringLiteral("Whole frame, nothing cropped");
}

QRectF pictureRect(QSizeF view, std::optional<double> aspect, BoxFit box)
{
    if (view.isEmpty() || box == BoxFit::fill || !aspect || *aspect <= 0)
        return QRectF(QPointF(0, 0), view);
    const double viewAspect = view.width() / view.height();
    // Take a 1600 x 1000 view, aspect 1.6, and a picture of aspect 2: contain binds it by width,
    // 1600 x 800 at y 100, and cover by height, 2000 x 1000 at x -200.
    const bool widthBound = (box == BoxFit::contain) == (*aspect >= viewAspect);
    QSizeF size = widthBound ? QSizeF(view.width(), view.width() / *aspect)
                             : QSizeF(view.height() * *aspect, view.height());
    return QRectF(QPointF((view.width() - size.width()) / 2, (view.height() - size.height()) / 2), size);
}
