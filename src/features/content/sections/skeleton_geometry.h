#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The sizes of the detail page's loading placeholders, from the width they are given (W) and
// the layout (wide: the sidebar layout).
class SkeletonGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SkeletonGeometry *create(QQmlEngine *, QJSEngine *);

    // The lede's text column: min(W, 576) wide, W narrow.
    Q_INVOKABLE static double ledeTextWidth(double width, bool wide);
    // 48 from W = 1000 in the wide layout, else 36; 32 narrow.
    Q_INVOKABLE static double ledeTitleSize(double width, bool wide);
    // Credits side by side only in the wide layout from W = 928.
    Q_INVOKABLE static bool creditsSideBySide(double width, bool wide);
    // The left column of the side-by-side credits: 12 of 22 parts after a 48 gap.
    Q_INVOKABLE static double creditsLeftWidth(double width);
    Q_INVOKABLE static int personColumns(double width, bool wide);
    Q_INVOKABLE static double personCellWidth(double width, bool wide);
    // max(3, floor((W + 16) / 166)).
    Q_INVOKABLE static int similarColumns(double width);
    // max(least, 2 x columns).
    Q_INVOKABLE static int similarCards(double width, int least);
    Q_INVOKABLE static double similarCardWidth(double width);

private:
    SkeletonGeometry() = default;
};
