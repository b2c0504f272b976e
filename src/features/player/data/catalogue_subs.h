#pragma once

#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The service's library of subtitle tracks per title (and per episode), served as WebVTT text:
// the listing, the text of one track, their display order and names, which of them fit the
// video, the English fallback and the library language the viewer last chose for a title.

// One library track. The download sheet builds these from its own listings too.
struct CatalogueSubTrack {
    QString key;      // the service's path of the subtitle file; never empty
    QString language; // a code with an optional track number ("ara-2"); "und" when not given
    QString label;    // the display label; the language when not given
    std::optional<qint64> lastCueMs; // when the last cue starts, when the service knows

    // An object with a non-empty text "key" gives a track; anything else gives none. A field
    // present with the wrong kind of value throws FormatError: the whole listing is then
    // untrustworthy.
    static std::optional<CatalogueSubTrack> fromJson(const Json &entry);

    bool operator==(const CatalogueSubTrack &) const = default;
};

// "/api/premium/stream/<id>/catalogue-subs" and its "/file" below it.
QString catalogueSubsPath(qint64 contentId);
QString catalogueSubFilePath(qint64 contentId);

// The ordered library tracks of a film (neither season nor episode) or of one episode; the
// empty list on any failure.
QCoro::Task<QList<CatalogueSubTrack>> fetchCatalogueSubTracks(qint64 contentId, std::optional<int> episode,
                                                              std::optional<int> season,
                                                              ApiClient &client = api());
// The WebVTT text of one track as received, or none when the answer is not WebVTT or fails.
QCoro::Task<std::optional<QString>> fetchCatalogueSubVtt(qint64 contentId, QString key,
                                                         ApiClient &client = api());

// A new list in display order: English, Arabic, Farsi, French, Hebrew first, then other codes
// by name, then texts that are no language code; within a language by track number.
QList<CatalogueSubTrack> orderCatalogueSubs(QList<CatalogueSubTrack> tracks);
// "Arabic 2" for ara-2, "Farsi" for fa, "XX" for an unknown code; other texts unchanged.
QString catalogueSubName(const QString &language);
// The tracks whose last cue starts no later than a minute after the end of the video; all of
// them when the duration is unknown (zero or less).
QList<CatalogueSubTrack> catalogueSubsThatFit(const QList<CatalogueSubTrack> &tracks,
                                              std::chrono::milliseconds duration);
// The English track to fall back on: the one with the shortest language text (the earliest
// among equals), or none.
std::optional<CatalogueSubTrack> pickCatalogueSub(const QList<CatalogueSubTrack> &tracks);
// Whether two library language texts name the same language and track number ("en" and
// "eng-0" do; "eng-2" and "eng" do not).
bool sameCatalogueLanguage(const QString &a, const QString &b);

// The library language the viewer last chose for a title ("ara-2"), kept per content id.
class CatalogueSubChoice
{
public:
    static constexpr char kKeyPrefix[] = "qn:player:catalogueSubLang:v1:";
    // The older global form, removed whenever a title's choice is read.
    static constexpr char kLegacyKey[] = "qn:player:catalogueSubLang:v1";

    static QString keyFor(qint64 contentId);
    static QCoro::Task<std::optional<QString>> load(qint64 contentId, AppStorage &storage = AppStorage::instance());
    // None or an empty language removes the title's choice.
    static QCoro::Task<void> save(qint64 contentId, std::optional<QString> language,
                                  AppStorage &storage = AppStorage::instance());

private:
    CatalogueSubChoice() = delete;
};
