/*
 * Declares the QML singleton through which views get rail sizes, arrow and paging decisions,
 * heading widths, sized images and hero tags. The fixed sizes are constant properties, the rest
 * invokable methods that work from the arguments passed in. Laying out a heading takes two calls:
 * headWidth measures the title group, and twoLines compares the result with the room available.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The rail and heading arithmetic for the views.
class RailMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)
    Q_PROPERTY(double tileExtent READ tileExtent CONSTANT)
    Q_PROPERTY(double sideInset READ sideInset CONSTANT)
    Q_PROPERTY(double defaultTrailingWidth READ defaultTrailingWidth CONSTANT)

public:
    static RailMath *create(QQmlEngine *, QJSEngine *);

    double cardWidth() const;
    double tileExtent() const;
    double sideInset() const;
    double defaultTrailingWidth() const;

    Q_INVOKABLE double railHeight(bool extraLine) const;
    Q_INVOKABLE double scrollTarget(double pixels, int direction, double viewport, double maxExtent) const;
    Q_INVOKABLE bool canGoLeft(double pixels) const;
    Q_INVOKABLE bool canGoRight(double pixels, double maxExtent) const;
    Q_INVOKABLE bool shouldLoadMore(bool wide, bool canLoadMore, bool loadingMore, double pixels,
                                    double maxExtent) const;
    // Takes the title's text and measures it, unlike the RailHeadingMetrics function of the same
    // name, which expects a width.
    Q_INVOKABLE double headWidth(const QString &title, bool leadingIcon, bool chevron) const;
    Q_INVOKABLE bool twoLines(double headWidth, double reservedWidth, double available) const;
    Q_INVOKABLE double stripWidthFor(const QStringList &labels, double tabInset, double outerInset,
                                     double letterSpacing = 0) const;
    // A backdrop asked of the image service at exactly this many pixels (its "width=" option).
    Q_INVOKABLE QString sizedImage(const QString &url, int pixels) const;
    Q_INVOKABLE QString heroTag(const QString &scope, double contentId) const;

private:
    // Private so that the QML engine can't construct an object itself and has to go through
    // create.
    RailMath() = default;
};
