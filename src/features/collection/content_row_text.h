#pragma once

#include "core/catalogue/api_content.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The row's meta line: the year (none when 0), the runtime (none when empty) and the type label
// in capitals, joined by "  ·  ".
QString contentMetaLine(int year, std::optional<qint64> runtimeMinutes, const QString &typeLabel);
QString contentMetaLine(const ApiContent &title);

// The texts of a title row as its view reads them.
class ContentRowText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ContentRowText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString metaLine(int year, int runtimeMinutes, const QString &typeLabel);
    // The vote count beside the rating; empty when there is none to show.
    Q_INVOKABLE static QString votes(qint64 count);

private:
    ContentRowText() = default;
};
