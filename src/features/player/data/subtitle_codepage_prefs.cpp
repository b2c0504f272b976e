/*
 * Keeps the viewer's choice of subtitle encoding in the preference store. The table in
 * subtitleCodepages is both the list of choices and the check on them: load and save pass their
 * value through knownCodepage, so an unlisted value becomes "auto" in both directions.
 */
#include "features/player/data/subtitle_codepage_prefs.h"

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<QPair<QString, QString>> &subtitleCodepages()
{
    static const QList<QPair<QString, QString>> pages = {
        {QStringLiteral("auto"), QStringLiteral("Detect automatically")},
        {QStringLiteral("utf-8"), QStringLiteral("Unicode (UTF-8)")},
        {QStringLiteral("cp1256"), QStringLiteral("Arabic (Windows-1256)")},
        {QStringLiteral("cp1255"), QStringLiteral("Hebrew (Windows-1255)")},
        {QStringLiteral("cp1251"), QStringLiteral("Cyrillic (Windows-1251)")},
        {QStringLiteral("cp1253"), QStringLiteral("Greek (Windows-1253)")},
        {QStringLiteral("cp1254"), QStringLiteral("Turkish (Windows-1254)")},
        {QStringLiteral("cp1250"), QStringLiteral("Central European (Windows-1250)")},
        {QStringLiteral("cp1252"), QStringLiteral("Western European (Windows-1252)")},
    };
    return pages;
}

QString subCodepageProperty(const QString &value)
{
    if (value == QLatin1String("auto"))
        return value;
    return QLatin1Char('+') + value;
}

// The comparison is exact: "cp1256" is kept, while "CP1256" becomes "auto".
QString SubtitleCodepagePrefs::knownCodepage(const std::optional<QString> &value)
{
    if (value)
        for (const auto &page : subtitleCodepages())
            if (page.first == *value)
                return *value;
    return QStringLiteral("auto");
}

QCoro::Task<QString> SubtitleCodepagePrefs::load(AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    // A missing store is treated like a missing value, so both end as "auto".
    co_return knownCodepage(store ? store->getString(QString::fromLatin1(kKey)) : std::nullopt);
}

QCoro::Task<void> SubtitleCodepagePrefs::save(QString value, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (store)
        store->setString(QString::fromLatin1(kKey), knownCodepage(value));
}
