/*
 * Fetches a studio, turns the JSON answer into a StudioPage, and builds the collection page and
 * share link from such data.
 */
#include "features/studio/studio_page.h"

#include "core/utils/json.h"

#include <QUrl>

StudioPage StudioPage::fromAnswer(const Json &answer)
{
    StudioPage page;
    if (!answer.is_object())
        return page;
    const Json &studio = jsonObjectOf(jsonAt(answer, "studio"), "studio");
    const QString bio = jsonText(studio, "biography").trimmed();
    // A biography of blanks alone is empty after trimming and so counts as none.
    if (!bio.isEmpty())
        page.bio = bio;
    page.title = jsonText(studio, "title");
    page.photo = jsonOptionalText(studio, "photo");
    for (const Json &entry : jsonListOf(jsonAt(answer, "titles"), "titles"))
        if (entry.is_object())
            page.titles.append(ApiContent::fromJson(entry));
    return page;
}

ApiPage StudioPage::titlesPage() const
{
    return ApiPage{titles, titles.size(), false};
}

QCoro::Task<StudioPage> fetchStudio(qint64 id, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/studios/") + QString::number(id));
    co_return StudioPage::fromAnswer(answer);
}

QString studioShareLink(const QString &siteOrigin, const QString &name)
{
    // A slash is encoded too, so "A/B" becomes "A%2FB" and cannot split the segment.
    return siteOrigin + QStringLiteral("/studio/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}
