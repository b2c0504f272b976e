/*
 * Lays a text out line by line, without drawing it, to tell whether it needs more lines than a
 * clamp allows.
 */
#include "core/widgets/prose_lines.h"

#include <QJSEngine>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

ProseLines *ProseLines::create(QQmlEngine *, QJSEngine *)
{
    static auto *lines = new ProseLines();
    // Every call returns the same static object, so no QML engine may delete it.
    QJSEngine::setObjectOwnership(lines, QJSEngine::CppOwnership);
    return lines;
}

bool ProseLines::overflows(int maxLines, const QFont &font, const QString &text, double textScale, double maxWidth)
{
    if (text.isEmpty() || !(maxWidth > 0))
        return false;
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * textScale))));
    else
        scaled.setPointSizeF(font.pointSizeF() * textScale);
    // Wrapping at words, else anywhere, as a wrapped Text does; a Text breaks lines at "\n" too.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, scaled);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Stops one line past the limit, which is enough for the answer: with maxLines 3, a long text
    // ends the loop at 4 lines, and 4 > 3 reports an overflow.
    while (lines <= maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        ++lines;
    }
    layout.endLayout();
    return lines > maxLines;
}

#include "moc_prose_lines.cpp"
