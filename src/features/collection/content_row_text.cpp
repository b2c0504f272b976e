/*
 * Formats the small texts of a title row. The overload for a catalogue record and the method QML
 * calls both end in the one three-argument function, so rows read alike wherever they are built.
 */
#include "features/collection/content_row_text.h"

#include "core/utils/format.h"

#include <QQmlEngine>
#include <QStringList>

QString contentMetaLine(int year, std::optional<qint64> runtimeMinutes, const QString &typeLabel)
{
    QStringList parts;
    if (year != 0)
        parts.push_back(QString::number(year));
    if (const QString runtime = formatRuntime(runtimeMinutes); !runtime.isEmpty())
        parts.push_back(runtime);
    // The label is added even without a year or runtime: 1999, an empty runtime and "Film" give
    // "1999  ·  FILM".
    parts.push_back(typeLabel.toUpper());
    return parts.join(QStringLiteral("  ·  "));
}

QString contentMetaLine(const ApiContent &title)
{
    return contentMetaLine(title.year(), title.runtimeMinutes, title.typeLabel());
}

ContentRowText *ContentRowText::create(QQmlEngine *, QJSEngine *)
{
    static ContentRowText text;
    // The object is a function-local static, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(&text, QQmlEngine::CppOwnership);
    return &text;
}

QString ContentRowText::metaLine(int year, int runtimeMinutes, const QString &typeLabel)
{
    return contentMetaLine(year, runtimeMinutes, typeLabel);
}

QString ContentRowText::votes(qint64 count)
{
    return count > 0 ? formatVotes(count) : QString();
}

#include "moc_content_row_text.cpp"
