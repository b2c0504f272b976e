/*
 * Opens the opaque detail value that QML passes around and turns its parts into plain lists, maps
 * and strings. Each DetailParts method first unwraps the value through detailOf, and a value that
 * holds no detail gives an empty result instead of an error. The metadata rows are built as typed
 * MetaRow records first, so C++ callers can use them without QML, and become maps only in
 * metaRows.
 */
#include "features/content/sections/detail_parts.h"

#include <QJSEngine>

namespace {

constexpr int kTagLines = 2;

std::optional<ContentDetail> detailOf(const QVariant &value)
{
    // Tested first because value() on an unrelated type would return a default-built detail, which
    // could not be told from a real one.
    if (!value.canConvert<ContentDetail>())
        return std::nullopt;
    return value.value<ContentDetail>();
}

// Works for any record type with a toVariant() that fits a QVariant, and keeps the order of the
// records.
template<typename Record>
QVariantList variants(const QList<Record> &records)
{
    QVariantList out;
    for (const Record &r : records)
        out.append(r.toVariant());
    return out;
}

} // namespace

QList<MetaRow> detailMetaRows(const ContentDetail &d)
{
    const QString comma = QStringLiteral(", ");
    QList<MetaRow> rows;
    if (d.parentalRating)
        rows.append({QStringLiteral("Parental rating"), *d.parentalRating});
    if (!d.origins.isEmpty())
        rows.append({QStringLiteral("Country of origin"), d.origins.join(comma)});
    if (!d.audience.isEmpty())
        rows.append({QStringLiteral("Audience"), d.audience.join(comma)});
    // Only the tags are limited in lines; the other rows keep the MetaRow default of 0.
    if (!d.tags.isEmpty())
        rows.append({QStringLiteral("Tags"), d.tags.join(comma), kTagLines});
    return rows;
}

DetailParts *DetailParts::create(QQmlEngine *, QJSEngine *)
{
    static auto *parts = new DetailParts;
    QJSEngine::setObjectOwnership(parts, QJSEngine::CppOwnership);
    return parts;
}

QVariantList DetailParts::metaRows(const QVariant &detail) const
{
    QVariantList out;
    if (const auto d = detailOf(detail))
        for (const MetaRow &row : detailMetaRows(*d))
            out.append(QVariantMap{{QStringLiteral("label"), row.label},
                                   {QStringLiteral("value"), row.value},
                                   {QStringLiteral("maxLines"), row.maxLines}});
    return out;
}

QVariantList DetailParts::directors(const QVariant &detail) const
{
    const auto d = detailOf(detail);
    return d ? variants(d->directors) : QVariantList();
}

QVariantList DetailParts::cast(const QVariant &detail) const
{
    const auto d = detailOf(detail);
    return d ? variants(d->cast) : QVariantList();
}

QVariantList DetailParts::studios(const QVariant &detail) const
{
    const auto d = detailOf(detail);
    return d ? variants(d->studios) : QVariantList();
}

QString DetailParts::trailerUrl(const QVariant &detail) const
{
    const auto d = detailOf(detail);
    // A missing detail and a detail without a trailer both give the empty string.
    return d && d->trailerUrl ? *d->trailerUrl : QString();
}

#include "moc_detail_parts.cpp"
