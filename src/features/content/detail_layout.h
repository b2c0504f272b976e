#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The arithmetic of the detail page's layout, for the page's QML.
class DetailLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kMinStage = 420;
    static constexpr double kMaxStage = 1080;
    static constexpr double kWideContentCap = 576;
    static constexpr double kSideBySideCredits = 928;

    static DetailLayout *create(QQmlEngine *, QJSEngine *);

    // The wide hero stage: the screen less the top inset and the bars above and below it.
    Q_INVOKABLE static double stageHeight(double screenHeight, double topInset = 0);
    // The lede's title size: 32 narrow; wide, 48 from 1000 px of width, else 36.
    Q_INVOKABLE static double titleSize(bool wide, double width);
    // The plot's (and the actions') width: capped on the wide layout.
    Q_INVOKABLE static double capped(bool wide, double width);
    // "More like this": columns and card width for a width.
    Q_INVOKABLE static int similarColumns(double width);
    Q_INVOKABLE static double similarCardWidth(double width);
    // Whether the people and studio columns stand side by side.
    Q_INVOKABLE static bool creditsSideBySide(bool wide, bool hasStudios, double width);

private:
    DetailLayout() = default;
};
