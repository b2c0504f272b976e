#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/home_records.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

// The catalogue's genres for the genre pickers, asked once per run: callers that arrive while
// the request runs share it, an answer (an empty one too) is kept for the rest of the run, and
// a failure is not kept, so the next caller asks again. The genres keep their ids: listing
// queries name genres by id.
class GenreVocabulary
{
public:
    // The genre titles in the service's order; empty when the request failed.
    static QCoro::Task<QStringList> load(ApiClient &client = api());
    // The same with the genres' ids.
    static QCoro::Task<QList<ApiGenre>> loadGenres(ApiClient &client = api());
    // What an earlier load kept, read without waiting; none before the first answer.
    static std::optional<QStringList> cached();
    static std::optional<QList<ApiGenre>> cachedGenres();

    // Tests start each case from an empty vocabulary.
    static void forgetForTests();

private:
    GenreVocabulary() = delete;
};

QStringList genreTitles(const QList<ApiGenre> &genres);
