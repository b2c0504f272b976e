#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The texts of the ratings strip.
class RatingsText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RatingsText *create(QQmlEngine *, QJSEngine *);

    // "Mean rating 7.4/10 · Aggregated from 1.23M voters across the web.", with the parts that
    // are there (null or undefined: absent); empty when neither is.
    Q_INVOKABLE static QString summaryLine(const QVariant &meanRating, const QVariant &voters);
    // "12,345 votes"; empty for absent votes.
    Q_INVOKABLE static QString votesLine(const QVariant &votes);

private:
    RatingsText() = default;
};
