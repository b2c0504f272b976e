/*
 * Turns the service's answer about a person into a PersonItem and formats its texts. fetchPerson()
 * awaits the JSON and fromAnswer() picks out the fields, leaving optional ones unset when they are
 * missing or unusable. The birth date then feeds dobLabel() and age(), which metaLine() joins. The
 * free functions at the end shorten a biography and build a link and a tag.
 */
#include "features/person/person_item.h"

#include "core/utils/json.h"

#include <QDateTime>
#include <QUrl>

#include <array>

namespace {

constexpr int kOldestAge = 129;

QString monthName(int month)
{
    static const std::array<const char *, 12> names{"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};
    // The month must be 1 to 12, as it is for any valid QDate.
    return QString::fromLatin1(names[std::size_t(month - 1)]);
}

// The service writes a plain date; a full time is read too, and its date is kept as written so
// a birthday never moves with the viewer's zone.
std::optional<QDate> birthDateOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    // Longer text must parse as a whole: "1980-05-04T23:30:00Z" gives May 4, while a good date
    // followed by junk gives none.
    if (trimmed.size() > 10) {
        const QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
        date = time.isValid() ? time.date() : QDate();
    }
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

int yearsBetween(const QDate &birth, const QDate &today)
{
    int years = today.year() - birth.year();
    // Born June 15, 1990, on June 14, 2024: 34 less 1 is 33. Someone born on February 29 turns a
    // year older on March 1 in common years.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

std::optional<QString> PersonItem::dobLabel() const
{
    if (!dob)
        return std::nullopt;
    return monthName(dob->month()) + u' ' + QString::number(dob->day()) + QStringLiteral(", ")
           + QString::number(dob->year());
}

std::optional<int> PersonItem::age(const Clock &clock) const
{
    if (!dob)
        return std::nullopt;
    const int years = yearsBetween(*dob, clock.now().toLocalTime().date());
    // A birth date in the future gives a negative age; 129 is still shown, 130 is not.
    if (years < 0 || years > kOldestAge)
        return std::nullopt;
    return years;
}

std::optional<QString> PersonItem::metaLine(const Clock &clock) const
{
    const auto label = dobLabel();
    if (!label)
        return std::nullopt;
    const auto years = age(clock);
    if (!years)
        return label;
    return *label + QStringLiteral(" \u00b7 ") + QString::number(*years) + QStringLiteral(" years old");
}

ApiPage PersonItem::knownForPage() const
{
    return ApiPage{knownFor, count.value_or(knownFor.size()), false};
}

PersonItem PersonItem::fromAnswer(const Json &answer, const QStringList &roles)
{
    PersonItem item;
    item.roles = roles;
    if (!answer.is_object())
        return item;
    const Json &person = jsonObjectOf(jsonAt(answer, "person"), "person");
    for (const Json &entry : jsonListOf(jsonAt(answer, "knownFor"), "knownFor"))
        if (entry.is_object())
            item.knownFor.append(ApiContent::fromJson(entry));
    const QString bio = jsonText(person, "biography").trimmed();
    if (!bio.isEmpty())
        item.bio = bio;
    item.name = jsonText(person, "name");
    item.image = jsonOptionalText(person, "image");
    item.dob = birthDateOf(jsonOptionalText(person, "dob"));
    // Counts the entries kept, so five with one that is not an object give 4.
    item.count = item.knownFor.size();
    return item;
}

// The roles are taken by value so that they live through the await; the client is a reference and
// must outlive it.
QCoro::Task<PersonItem> fetchPerson(qint64 personId, QStringList roles, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/people/") + QString::number(personId));
    co_return PersonItem::fromAnswer(answer, roles);
}

namespace {

constexpr qsizetype kBioPreview = 300;

} // namespace

bool bioIsLong(const QString &bio)
{
    return bio.size() > kBioPreview;
}

QString collapsedBio(const QString &bio)
{
    if (!bioIsLong(bio))
        return bio;
    qsizetype cut = kBioPreview;
    // A pair split by the cut is left out whole, so the head is then 299 units long.
    if (bio.at(cut - 1).isHighSurrogate())
        --cut;
    QString head = bio.left(cut);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QChar(0x2026);
}

QString personShareLink(const QString &siteOrigin, const QString &name)
{
    // Encoding turns "Ana Li" into "Ana%20Li" and escapes a slash too, so the name stays one path
    // segment.
    return siteOrigin + QStringLiteral("/person/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString personHeroTag(const QString &scope, qint64 personId)
{
    // The scope keeps the tags of one person shown in two places apart.
    return QStringLiteral("person/") + scope + u'/' + QString::number(personId);
}
