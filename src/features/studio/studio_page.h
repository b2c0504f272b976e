#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// One production studio as its page shows it.
struct StudioPage
{
    QString title;
    std::optional<QString> photo; // the logo
    std::optional<QString> bio;   // trimmed; none when empty
    QList<ApiContent> titles;

    // A non-object gives the empty page; a present "studio", "titles" or text of another JSON
    // kind throws FormatError.
    static StudioPage fromAnswer(const Json &answer);
    // The titles as the collection page's one page, never capped.
    ApiPage titlesPage() const;
};

// GET "/api/studios/<id>" through the cached catalogue read.
QCoro::Task<StudioPage> fetchStudio(qint64 id, ApiClient &client = api());

// The link shared for a studio: the site origin, "/studio/" and the name as one percent-encoded
// path segment.
QString studioShareLink(const QString &siteOrigin, const QString &name);
