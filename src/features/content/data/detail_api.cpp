/*
 * Fetches a title's detail, its similar titles and its season buttons, and turns the JSON answers
 * into records. The first two throw FormatError when the answer is not an object, while the
 * buttons are gathered from several layouts. Button addresses pass through toTelegramWebLink
 * before they are stored, so SeasonButton holds the rewritten form.
 */
#include "features/content/data/detail_api.h"

#include "core/utils/json.h"
#include "core/site/external_hosts.h"

#include <QRegularExpression>

namespace {

constexpr int kSimilarLimit = 12;

QString contentPath(qint64 contentId)
{
    return QStringLiteral("/api/content/") + QString::number(contentId);
}

void appendButton(QList<SeasonButton> &out, const Json &object)
{
    // Trimming comes before the empty test, so a label made only of spaces drops the button.
    const auto label = jsonTextOf(jsonFirstPresent(object, {"text", "label", "name"}), "text").value_or(QString()).trimmed();
    if (label.isEmpty())
        return;
    out.append(SeasonButton{label, toTelegramWebLink(jsonText(object, "url"))});
}

} // namespace

QCoro::Task<ContentDetail> fetchDetail(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(contentPath(contentId));
    if (!answer.is_object())
        throw FormatError("expected an object answer for a title's detail");
    co_return ContentDetail::fromJson(answer);
}

QCoro::Task<QList<SimilarItem>> fetchSimilar(qint64 contentId, ApiClient &client)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(kSimilarLimit)}};
    const Json answer = co_await client.getJson(contentPath(contentId) + QStringLiteral("/similar"), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer for similar titles");
    co_return jsonRowsOf<SimilarItem>(jsonAt(answer, "similar"), "similar");
}

QList<SeasonButton> seasonButtonsFrom(const Json &answer)
{
    const Json &list = answer.is_object() ? jsonFirstPresent(answer, {"buttons", "items"}) : answer;
    QList<SeasonButton> out;
    // Flat buttons and rows may be mixed: [{A}, [{B}, {C}]] gives A, B, C in that order. Only one
    // level of rows is opened; an array inside a row is skipped.
    for (const Json &element : jsonListOf(list, "buttons")) {
        if (element.is_object()) {
            appendButton(out, element);
        } else if (element.is_array()) {
            for (const Json &inRow : element)
                if (inRow.is_object())
                    appendButton(out, inRow);
        }
    }
    return out;
}

QCoro::Task<QList<SeasonButton>> fetchSeasonButtons(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(contentPath(contentId) + QStringLiteral("/buttons"));
    co_return seasonButtonsFrom(answer);
}

QString toTelegramWebLink(const QString &url)
{
    // The patterns are built once, on the first call. Escaping makes the dots of a host literal,
    // and the closing slash keeps a longer host name that merely starts the same from matching.
    static const QList<QRegularExpression> hosts = [] {
        QList<QRegularExpression> out;
        for (const QString &host : {telegramShortHost(), telegramSecondHost()})
            out.append(QRegularExpression(QStringLiteral("^https?://(?:www\\.)?") + QRegularExpression::escape(host)
                                          + u'/'));
        return out;
    }();
    QString out = url;
    const QString replacement = QStringLiteral("https://") + telegramWebHost() + u'/';
    for (const QRegularExpression &host : hosts) {
        // The match is anchored at the start and ends at the slash after the host, so only that
        // prefix is replaced and the path and query survive.
        const QRegularExpressionMatch match = host.match(out);
        if (match.hasMatch())
            out.replace(0, match.capturedLength(), replacement);
    }
    return out;
}
