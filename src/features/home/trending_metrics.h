#pragma once

#include "core/catalogue/api_content.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The trending carousel of the wide home page: how tall it is for its width and the window's
// height, which titles get a page, and when a new list counts as the same one.
class TrendingHeroMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kMaxPages = 8;

    static TrendingHeroMetrics *create(QQmlEngine *, QJSEngine *);

    // A 16:9 box within 320 ... min(viewHeight × 0.72, 620); 320 when that range is empty.
    static double heightFor(double width, double viewHeight);
    // The first titles, one per page.
    static QList<ApiContent> pagesOf(const QList<ApiContent> &titles);
    // The same content ids in the same order.
    static bool sameIds(const QList<ApiContent> &a, const QList<ApiContent> &b);

    // The width a page's picture is painted at, in logical pixels: the page's, rounded to whole
    // device pixels.
    static double pictureWidthFor(double pageWidth, double devicePixelRatio);

    Q_INVOKABLE double height(double width, double viewHeight) const { return heightFor(width, viewHeight); }
    Q_INVOKABLE double pictureWidth(double pageWidth, double devicePixelRatio) const
    {
        return pictureWidthFor(pageWidth, devicePixelRatio);
    }
    // One decimal: "7.0", "8.3".
    Q_INVOKABLE QString ratingText(double rating) const;
    // Whether the plot has anything beyond spaces.
    Q_INVOKABLE QString plotText(const QString &plot) const { return plot.trimmed(); }

private:
    TrendingHeroMetrics() = default;
};

// The ranked trending card of the narrow home page: a 16:10 picture inside an 8 px frame, and
// the width the wide page's placeholder gives its first card.
class TrendingCardMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kFrame = 18; // a 1 px outline and an 8 px margin on each side, and more
    static TrendingCardMetrics *create(QQmlEngine *, QJSEngine *);

    // (availableWidth − 32) × 0.54 within 280 ... 533.2.
    static double heroWidthFor(double availableWidth);
    static double pictureWidthFor(double width) { return width - kFrame; }
    static double heightFor(double width) { return (width - kFrame) * 10 / 16 + kFrame; }
    // The picture's width in physical pixels: what it is decoded at and asked of the CDN.
    static int decodeWidthFor(double width, double devicePixelRatio);
    // The rating line: "8.3 · 2021"; "0.0 · 0" for a title with neither.
    static QString ratingLine(double rating, int year);

    Q_INVOKABLE double heroWidth(double availableWidth) const { return heroWidthFor(availableWidth); }
    Q_INVOKABLE double height(double width) const { return heightFor(width); }
    Q_INVOKABLE int decodeWidth(double width, double devicePixelRatio) const
    {
        return decodeWidthFor(width, devicePixelRatio);
    }
    // The image's URL with its "width=" option set to the decode width.
    Q_INVOKABLE QString imageUrl(const QString &url, double width, double devicePixelRatio) const
    {
        return sizedBackdrop(url, decodeWidthFor(width, devicePixelRatio));
    }
    Q_INVOKABLE QString rating(double rating, int year) const { return ratingLine(rating, year); }

private:
    TrendingCardMetrics() = default;
};
