#pragma once

#include "core/api/api_client.h"
#include "core/storage/app_storage.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// The viewer's preferred subtitle languages, in order, stored as canonical codes joined with
// ",". The service keeps a copy for the account; it wins when the two are brought in step at
// start-up. Nothing here fails to its caller: without a store, loads give the seeded list and
// saves do nothing; failures of the service leave the local list as it was.
class SubtitleLanguagePrefs
{
public:
    static constexpr char kKey[] = "player.subtitle.languages";
    static constexpr char kServicePath[] = "/api/me/playback-prefs";

    // Never empty: with nothing usable stored, the list seeded from the system language (not
    // written back).
    static QCoro::Task<QStringList> load(AppStorage &storage = AppStorage::instance(),
                                         QString systemLanguage = systemUiLanguage());
    // With push, also sends the list to the service, without waiting for it.
    static QCoro::Task<void> save(QStringList languages, bool push = true,
                                  AppStorage &storage = AppStorage::instance(), ApiClient &client = api());
    static QCoro::Task<void> push(QStringList languages, ApiClient &client = api());
    // Takes the account's list when the service has one; otherwise hands it the local (or
    // seeded) list. Run once when the shell starts, signed in or not.
    static QCoro::Task<void> syncFromServer(ApiClient &client = api(),
                                            AppStorage &storage = AppStorage::instance(),
                                            QString systemLanguage = systemUiLanguage());

    // The system's language code as the toolkit reports it ("he", "de", "zh"), deprecated codes
    // already replaced by their current ones.
    static QString systemUiLanguage();

private:
    SubtitleLanguagePrefs() = delete;
};

// The 91 canonical codes offered as subtitle languages.
const QSet<QString> &stockedSubtitleLanguages();
// (code, English name) of the offered languages, sorted by name.
const QList<QPair<QString, QString>> &subtitleLanguageOptions();

// The system language when it is offered, then "eng" (once).
QStringList seededSubtitleLanguages(const QString &systemLanguage);
// The list after the settings card put code into slot 0, 1 or 2; an empty code clears the slot
// (never the first). A language stands in one slot only; at most three are kept.
QStringList subtitleLanguagesWith(const QStringList &languages, int slot, const QString &code);
// The index of the track whose language is wanted most (the earliest wanted language first,
// then the earliest track), or -1.
int pickByLanguage(const QStringList &trackLanguages, const QStringList &wanted);
// The rank of the first wanted language that languages holds; wanted.size() when none.
int bestLanguageRank(const QStringList &languages, const QStringList &wanted);
