/*
 * Reads the service's JSON answers into film catalogues, series catalogues and episode lists, and
 * groups the variants of a series. streamCatalogueFromJson() picks the film or series reader by
 * the answer's kind, and lists of records pass through objectRows(), which calls the record type's
 * own fromJson(). The grouping queries compare season numbers where there are some and fall back
 * on the arc name that arcNameOf() cuts from the label. Catalogue order is kept throughout.
 */
#include "core/stream/stream_catalogue.h"

#include "core/utils/json.h"

namespace {

// The text form of any JSON value: a text as it is, anything else as JSON.
QString textForm(const Json &value)
{
    // Dumped as JSON, a string would keep its quotes and escapes.
    if (value.is_string())
        return toQString(value);
    return QString::fromUtf8(dumpJson(value));
}

// Rows that are not objects are skipped, so an object, a 7 and a null give one record. An
// exception from a row's fromJson() is not caught, so one badly typed field fails the whole list.
template<typename Record>
QList<Record> objectRows(const Json &value, const char *what)
{
    QList<Record> out;
    for (const Json &row : jsonListOf(value, what)) {
        if (row.is_object())
            out.append(Record::fromJson(row));
    }
    return out;
}

} // namespace

StreamCandidate StreamCandidate::fromJson(const Json &json)
{
    StreamCandidate c;
    c.channelId = jsonWhole(json, "channelId").value_or(0);
    c.messageId = jsonWhole(json, "messageId").value_or(0);
    c.name = jsonText(json, "name");
    c.sizeBytes = jsonWhole(json, "sizeBytes").value_or(0);
    c.resolution = jsonOptionalText(json, "resolution");
    c.videoBitrateKbps = jsonWhole(json, "videoBitrateKbps");
    c.durationSeconds = jsonWhole(json, "durationSeconds");
    // Zero or a negative length becomes unknown, so a duration that is present can be used as a
    // divisor.
    if (c.durationSeconds && *c.durationSeconds < 1)
        c.durationSeconds.reset();
    // Entries that are not text are kept in JSON form: "en" and 7 give "en" and "7".
    for (const Json &language : jsonListOf(jsonAt(json, "languages"), "languages"))
        c.languages.append(textForm(language));
    c.hasSubtitles = jsonBool(json, "hasSubtitles");
    c.isHdr = jsonBool(json, "isHdr");
    // Read for their kinds only: a wrongly typed answer is not half-trusted.
    jsonOptionalText(json, "container");
    jsonOptionalText(json, "videoCodec");
    jsonBool(json, "forTv");
    return c;
}

MovieCatalogue MovieCatalogue::fromJson(const Json &json)
{
    MovieCatalogue m;
    m.candidates = objectRows<StreamCandidate>(jsonAt(json, "candidates"), "candidates");
    const Json &warmth = jsonAt(json, "warmth");
    if (warmth.is_object()) {
        for (auto it = warmth.begin(); it != warmth.end(); ++it) {
            // Unlike the typed fields, a flag of another kind does not fail the read. Its key is
            // left out, which a lookup can tell apart from a stored false.
            if (it.value().is_boolean())
                m.warmth.insert(QString::fromStdString(it.key()), it.value().get<bool>());
        }
    }
    const Json &checkedAt = jsonAt(json, "warmCheckedAt");
    // A time that is not a number is ignored in the same way and leaves the field empty.
    if (checkedAt.is_number())
        m.warmCheckedAt = checkedAt.get<double>();
    jsonBool(json, "streamable");
    return m;
}

SeasonVariant SeasonVariant::fromJson(const Json &json)
{
    SeasonVariant v;
    v.key = jsonText(json, "key");
    v.label = jsonText(json, "label");
    v.season = jsonWhole(json, "season");
    v.episodeCount = jsonWhole(json, "episodeCount");
    return v;
}

SeriesCatalogue SeriesCatalogue::fromJson(const Json &json)
{
    SeriesCatalogue s;
    s.seasons = objectRows<SeasonVariant>(jsonAt(json, "seasons"), "seasons");
    s.defaultSeasonKey = jsonOptionalText(json, "defaultSeasonKey");
    s.lastSeasonKey = jsonOptionalText(json, "lastSeasonKey");
    return s;
}

std::optional<SeasonVariant> SeriesCatalogue::variant(const QString &key) const
{
    // If two variants share a key, the first one in catalogue order wins.
    for (const SeasonVariant &v : seasons) {
        if (v.key == key)
            return v;
    }
    return std::nullopt;
}

QList<SeasonVariant> SeriesCatalogue::siblingsOf(const QString &key) const
{
    const auto self = variant(key);
    if (!self)
        return {};
    QList<SeasonVariant> out;
    // A numbered variant matches by number alone, whatever the labels say; an unnumbered one never
    // equals it, since an empty optional differs from a filled one.
    if (self->season) {
        for (const SeasonVariant &v : seasons) {
            if (v.season == self->season)
                out.append(v);
        }
        return out;
    }
    const auto arc = arcNameOf(self->label);
    if (!arc)
        return {*self};
    // "Arc / Part 1" and "Arc / Part 2" both yield "Arc" and are siblings. A numbered variant
    // stays out even when its label starts with the same arc.
    for (const SeasonVariant &v : seasons) {
        if (!v.season && arcNameOf(v.label) == arc)
            out.append(v);
    }
    return out;
}

std::optional<QString> SeriesCatalogue::arcNameOf(const QString &label)
{
    // The last separator counts, so "A / B / Part 1" gives "A / B". A position of -1 means there
    // is none, and 0 means no text stands before it.
    const qsizetype at = label.lastIndexOf(QLatin1StringView(" / "));
    if (at <= 0)
        return std::nullopt;
    const QString arc = label.left(at).trimmed();
    if (arc.isEmpty())
        return std::nullopt;
    return arc;
}

// Numbers and arcs are remembered separately. Seasons 1, 1 and 2 followed by "Arc / Part 1", "Arc
// / Part 2" and an unnumbered "Special" give season 1, season 2, "Arc / Part 1" and "Special".
QList<SeasonVariant> SeriesCatalogue::distinctSeasons() const
{
    QList<SeasonVariant> out;
    QList<qint64> takenSeasons;
    QStringList takenArcs;
    for (const SeasonVariant &v : seasons) {
        if (v.season) {
            if (!takenSeasons.contains(*v.season)) {
                takenSeasons.append(*v.season);
                out.append(v);
            }
            continue;
        }
        const auto arc = arcNameOf(v.label);
        if (!arc) {
            out.append(v);
        } else if (!takenArcs.contains(*arc)) {
            takenArcs.append(*arc);
            out.append(v);
        }
    }
    return out;
}

StreamEpisode StreamEpisode::fromJson(const Json &json)
{
    StreamEpisode e;
    e.channelId = jsonWhole(json, "channelId").value_or(0);
    e.messageId = jsonWhole(json, "messageId").value_or(0);
    e.name = jsonText(json, "name");
    e.label = jsonText(json, "label");
    e.sizeBytes = jsonWhole(json, "sizeBytes").value_or(0);
    e.isLastEpisode = jsonBool(json, "isLastEpisode");
    return e;
}

StreamCatalogue streamCatalogueFromJson(const Json &json)
{
    if (!json.is_object())
        return MovieCatalogue{};
    const Json &kind = jsonAt(json, "kind");
    // The kind is checked first because get_ref() throws on a value that is not a string.
    if (kind.is_string() && kind.get_ref<const std::string &>() == "episodic")
        return SeriesCatalogue::fromJson(json);
    return MovieCatalogue::fromJson(json);
}

QList<StreamEpisode> streamEpisodesFromJson(const Json &json)
{
    if (!json.is_object())
        return {};
    return objectRows<StreamEpisode>(jsonAt(json, "episodes"), "episodes");
}
