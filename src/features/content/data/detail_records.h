#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A studio credited on a title.
struct Studio
{
    std::optional<qint64> id;
    QString title;
    std::optional<QString> photo;

    static Studio fromJson(const Json &object);
    QString initial() const; // first character, or "?"
    QVariantMap toVariant() const;
};

// A director or cast member.
struct CreditedPerson
{
    std::optional<qint64> personId;
    QString name;
    QString roleLabel; // the role with its first character upper-cased
    std::optional<QString> photo;

    static CreditedPerson fromJson(const Json &object);
    QString initial() const;
    QVariantMap toVariant() const;
};

// The detail of one title, read strictly (see strict_json.h).
struct ContentDetail
{
    qint64 contentId = 0;
    QString title;
    QString typeLabel = QStringLiteral("Movie");
    QString contentType = QStringLiteral("MOVIE");
    int year = 0;
    QString ratingText;
    qint64 runtimeMinutes = 0;
    QStringList genres;
    QString plotSummary;
    QString backdropKey; // always empty from this reader
    std::optional<QString> backdrop;
    std::optional<QString> trailerUrl;
    std::optional<QString> parentalRating;
    QStringList audience;
    QStringList origins;
    QStringList tags;
    QList<CreditedPerson> directors;
    QList<CreditedPerson> cast;
    QList<Studio> studios;
    std::optional<double> imdbRating;
    std::optional<qint64> imdbVotes;
    std::optional<double> tmdbRating;
    std::optional<qint64> tmdbVotes;
    std::optional<double> letterboxdRating;
    std::optional<qint64> letterboxdVotes;
    std::optional<qint64> rottenTomatoesRating;
    std::optional<qint64> rottenTomatoesVotes;
    std::optional<qint64> metacriticRating;
    std::optional<qint64> metacriticVotes;
    std::optional<double> malRating;
    std::optional<qint64> malVotes;
    std::optional<double> mdlRating;
    std::optional<qint64> mdlVotes;
    int seasonCount = 0;
    int episodeCount = 0;

    static ContentDetail fromJson(const Json &object);

    bool isSeries() const { return contentType == QStringLiteral("SERIES"); }
    // The 11-character YouTube video id of the trailer link, or none.
    std::optional<QString> youTubeId() const;
    // The backdrop, else the CDN's "/backdrop/<key>.jpeg".
    QString backdropUrl() const;
};

// An entry of "More like this".
struct SimilarItem
{
    std::optional<QString> contentType;
    QString title;
    QString ratingText;
    int year = 0;
    QString posterKey; // always empty from this reader
    std::optional<QString> poster;
    std::optional<qint64> contentId;

    static SimilarItem fromJson(const Json &object);
    QString posterUrl() const;
};

// A season download button of a series.
struct SeasonButton
{
    QString label; // trimmed, never empty
    QString url;   // after toTelegramWebLink

    // The percent-decoded "start" query value of the address, or none. A value holding a
    // malformed escape is given as written.
    std::optional<QString> token() const;
};

// The YouTube id found in a link (see ContentDetail::youTubeId).
std::optional<QString> youTubeIdOf(const std::optional<QString> &link);

Q_DECLARE_METATYPE(ContentDetail)
