#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Whether a block of reading text needs a "Read More": it is laid out the way its Text item lays
// it out, so the link shows exactly when the clamp hides something.
class ProseLines : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ProseLines *create(QQmlEngine *, QJSEngine *);

    // Whether the text needs more than maxLines lines in maxWidth with the font scaled by
    // textScale; no for an empty text or no width.
    Q_INVOKABLE static bool overflows(int maxLines, const QFont &font, const QString &text, double textScale,
                                      double maxWidth);

private:
    ProseLines() = default;
};
