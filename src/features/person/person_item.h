#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One actor or crew member as the person page shows them. The roles are the opener's (the
// credit on the title the viewer came from), never the service's.
struct PersonItem
{
    QString name;
    std::optional<QString> image;
    std::optional<QDate> dob;
    std::optional<QString> bio; // trimmed; none when empty
    QStringList roles;
    QList<ApiContent> knownFor;
    std::optional<qint64> count;

    // "March 4, 1971" with English month names; none without a birth date.
    std::optional<QString> dobLabel() const;
    // Whole years on the local date of the clock; none without a birth date or outside 0..129.
    std::optional<int> age(const Clock &clock = Clock::system()) const;
    // "March 4, 1971 · 55 years old", the date alone without an age, none without a date.
    std::optional<QString> metaLine(const Clock &clock = Clock::system()) const;
    // The titles as the collection page's one page: total is count (the titles' number without
    // one), never capped.
    ApiPage knownForPage() const;

    // The read of an answer: a non-object gives an empty record with the roles; a present
    // "person", "knownFor" or text of another JSON kind throws FormatError.
    static PersonItem fromAnswer(const Json &answer, const QStringList &roles);
};

// Whole years from the birth date to today, less one before this year's birthday.
int yearsBetween(const QDate &birth, const QDate &today);

// GET "/api/people/<id>" through the cached catalogue read.
QCoro::Task<PersonItem> fetchPerson(qint64 personId, QStringList roles, ApiClient &client = api());

// A biography as shown while collapsed: whole up to 300 characters; longer, its first 300 with
// trailing white space removed and "…" appended. The cut steps back over a high surrogate so a
// pair is never split.
QString collapsedBio(const QString &bio);
// Whether collapsedBio shortens the text (and "Read More" is offered).
bool bioIsLong(const QString &bio);

// The link shared for a person: the site origin, "/person/" and the name as one
// percent-encoded path segment (plain names come out unchanged, "/" cannot add a segment).
QString personShareLink(const QString &siteOrigin, const QString &name);

// "person/<scope>/<id>": the shared element's tag of a portrait.
QString personHeroTag(const QString &scope, qint64 personId);
