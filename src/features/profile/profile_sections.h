#pragma once

#include "core/catalogue/list_records.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The rules of the profile's sections that views lay out by.

// Five stars for a value of 0 to 5: "full" at least i, "half" at least i - 0.5, else "outline".
QStringList starStates(double value);
// The list grid over a width W: max(1, floor((W + 20) / 340)) columns 20 px apart.
int listGridColumns(double width);
double listCellWidth(double width);
// A cell of width w: w / 2 + 182.
double listCellHeight(double cellWidth);
// "1 list", "12 lists".
QString listCountLabel(qsizetype count);

class ProfileSections : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ProfileSections *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE int columns(double width) const { return listGridColumns(width); }
    Q_INVOKABLE double cellWidth(double width) const { return listCellWidth(width); }
    Q_INVOKABLE double cellHeight(double cellWidth) const { return listCellHeight(cellWidth); }
    Q_INVOKABLE QString countLabel(int count) const { return listCountLabel(count); }
    // The letter shown for a name without a picture; "?" for a blank name.
    Q_INVOKABLE QString initialOf(const QString &name) const;

private:
    ProfileSections() = default;
};
