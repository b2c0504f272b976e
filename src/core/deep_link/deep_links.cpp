/*
 * Filters incoming links down to title ids and passes them to the current opener. start connects
 * the channel to deliver and then sends the launch link down the same path; deliver asks
 * contentIdOf for an id and drops a link that has none. A link arriving while onTitle is empty is
 * dropped too, not kept, so the opener has to be in place before start for the launch link to
 * open.
 */
#include "core/deep_link/deep_links.h"

#include "core/deep_link/link_channel.h"
#include "core/site/site.h"
#include "core/utils/decimal.h"
#include "core/utils/json.h"

#include <QUrl>

namespace {

struct State {
    // Not owned: the channel must live until stop, which calls into it once more.
    LinkChannel *channel = nullptr;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

DeepLinks::TitleSlot &DeepLinks::onTitle()
{
    static TitleSlot s;
    return s;
}

void DeepLinks::start()
{
    start(LinkChannel::instance());
}

void DeepLinks::start(LinkChannel &channel)
{
    state().channel = &channel;
    channel.setHandler([](const std::optional<QString> &link) { deliver(link); });
    deliver(channel.initial());
}

void DeepLinks::stop()
{
    if (state().channel)
        state().channel->setHandler({});
    state().channel = nullptr;
}

void DeepLinks::deliver(const std::optional<QString> &link)
{
    const auto id = contentIdOf(link);
    if (!id)
        return;
    if (auto opener = onTitle().handler())
        opener(*id);
}

std::optional<qint64> DeepLinks::contentIdOf(const std::optional<QString> &link)
{
    if (!link || link->isEmpty())
        return std::nullopt;
    const QUrl url(*link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    QString host = url.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    if (!isSiteHost(host))
        return std::nullopt;
    // The encoded path, so "%2F" inside a segment stays inside it.
    const QString path = url.path(QUrl::FullyEncoded);
    // With a site host, /content/42 and /content/42/ both give 42, while /content/42/edit has
    // three segments and gives none.
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 2 || segments.at(0) != QLatin1String("content"))
        return std::nullopt;
    const auto id = parseDecimal(segments.at(1), DecimalSign::None);
    // An id past 2^53 would reach the views as another title.
    if (!id || *id <= 0 || !isExactId(*id))
        return std::nullopt;
    return id;
}
