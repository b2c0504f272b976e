/*
 * Finds a text's first grapheme boundary and upper-cases everything before it, with "?" for empty
 * text.
 */
#include "core/utils/initial.h"

#include <QTextBoundaryFinder>

QString initialOf(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : 1).toUpper();
}
