#include "features/collection/genre_vocabulary.h"

#include "core/catalogue/home_api.h"
#include "core/utils/shared_task.h"

namespace {

using Flight = SharedTask<std::optional<QList<ApiGenre>>>;

std::optional<QList<ApiGenre>> &kept()
{
    static std::optional<QList<ApiGenre>> genres;
    return genres;
}

Flight &inFlight()
{
    static Flight flight;
    return flight;
}

QCoro::Task<std::optional<QList<ApiGenre>>> askOnce(ApiClient &client)
{
    try {
        auto task = fetchGenres(client);
        co_return co_await std::move(task);
    } catch (...) {
        // Callers offer no genres this time; the next load asks again.
        co_return std::nullopt;
    }
}

} // namespace

QStringList genreTitles(const QList<ApiGenre> &genres)
{
    QStringList titles;
    titles.reserve(genres.size());
    for (const ApiGenre &g : genres)
        titles.push_back(g.title);
    return titles;
}

QCoro::Task<QList<ApiGenre>> GenreVocabulary::loadGenres(ApiClient &client)
{
    // A copy: QCoro's co_return moves from an lvalue it is given, which would empty the kept list.
    if (kept())
        co_return QList<ApiGenre>(*kept());
    if (!inFlight().isValid())
        inFlight() = Flight(askOnce(client));
    const Flight flight = inFlight();
    const std::optional<QList<ApiGenre>> answer = co_await flight;
    // The first awaiter back retires the finished request; a newer one may be running by then.
    if (inFlight().isValid() && inFlight().isFinished())
        inFlight() = Flight();
    if (!answer)
        co_return QList<ApiGenre>{};
    if (!kept())
        kept() = answer;
    co_return QList<ApiGenre>(*kept());
}

QCoro::Task<QStringList> GenreVocabulary::load(ApiClient &client)
{
    auto task = loadGenres(client);
    co_return genreTitles(co_await std::move(task));
}

std::optional<QStringList> GenreVocabulary::cached()
{
    if (!kept())
        return std::nullopt;
    return genreTitles(*kept());
}

std::optional<QList<ApiGenre>> GenreVocabulary::cachedGenres()
{
    return kept();
}

void GenreVocabulary::forgetForTests()
{
    kept().reset();
    inFlight() = Flight();
}
