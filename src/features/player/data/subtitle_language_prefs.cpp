/*
 * Keeps the ordered list of preferred subtitle languages in the local store and in step with the
 * account. Lists read from either place go through parseList, and track languages are made
 * canonical before they are compared with the wanted ones. A save writes locally first and may
 * then push in the background, while syncFromServer either saves the service's list or pushes the
 * local one. The other functions build the choices for the settings, edit the slots and match
 * tracks against the list.
 */
#include "features/player/data/subtitle_language_prefs.h"

#include "core/utils/background.h"
#include "features/player/data/language_codes.h"
#include "features/player/data/player_data_log.h"

#include <QLocale>

#include <algorithm>
#include <exception>

namespace {

// The order has no effect, since the codes go into a set after canonicalLanguage; a code it does
// not know would be left out.
constexpr const char *kStocked[] = {
    "eng", "spa", "por", "fre", "chi", "ind", "pol", "may", "fin", "kor", "dut", "swe", "dan",
    "hun", "ger", "cze", "ara", "ita", "tur", "gre", "jpn", "heb", "rum", "tha", "vie", "hrv",
    "ukr", "nob", "nor", "rus", "slo", "bul", "fil", "slv", "lit", "lav", "est", "hin", "tel",
    "tam", "fas", "abk", "afr", "alb", "arg", "arm", "asm", "ast", "aze", "baq", "bel", "bos",
    "bre", "bur", "epo", "geo", "gla", "gle", "glg", "haw", "ibo", "kaz", "khm", "kur", "ltz",
    "mac", "mon", "nav", "nep", "nno", "oci", "ori", "pus", "sco", "sin", "sme", "snd", "syr",
    "tat", "tuk", "wel", "srp", "ben", "ice", "mal", "cat", "urd", "kan", "swa", "som", "mar",
};

constexpr int kSlots = 3;

// Pieces of a stored or served list, made canonical, without repeats, in order.
QStringList parseList(const QString &text)
{
    return canonicalLanguages(text.split(QLatin1Char(',')));
}

} // namespace

const QSet<QString> &stockedSubtitleLanguages()
{
    static const QSet<QString> set = [] {
        QSet<QString> out;
        for (const char *code : kStocked)
            if (const auto canonical = canonicalLanguage(QString::fromLatin1(code)))
                out.insert(*canonical);
        return out;
    }();
    return set;
}

const QList<QPair<QString, QString>> &subtitleLanguageOptions()
{
    static const QList<QPair<QString, QString>> options = [] {
        QList<QPair<QString, QString>> out;
        QSet<QString> taken;
        for (const auto &[code, name] : languageNameTable()) {
            const auto canonical = canonicalLanguage(code);
            // Several table rows may share one canonical code; the first row supplies the name and
            // later ones are skipped.
            if (!canonical || !stockedSubtitleLanguages().contains(*canonical) || taken.contains(*canonical))
                continue;
            taken.insert(*canonical);
            out.append({*canonical, name});
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
        return out;
    }();
    return options;
}

QStringList seededSubtitleLanguages(const QString &systemLanguage)
{
    QStringList out;
    const auto code = canonicalLanguage(systemLanguage);
    if (code && stockedSubtitleLanguages().contains(*code))
        out.append(*code);
    // Keeps the result from being empty and from listing English twice.
    if (!out.contains(QStringLiteral("eng")))
        out.append(QStringLiteral("eng"));
    return out;
}

// With "eng, spa", putting "spa" into slot 0 clears its old cell, overwrites "eng" and leaves just
// "spa".
QStringList subtitleLanguagesWith(const QStringList &languages, int slot, const QString &code)
{
    if (slot == 0 && code.isEmpty())
        return languages;
    if (slot < 0 || slot >= kSlots)
        return languages;
    QStringList cells;
    // value() gives an empty string past the end, so short lists are padded to three cells and
    // longer ones cut.
    for (int i = 0; i < kSlots; ++i)
        cells.append(languages.value(i));
    // Has to run before the new code is written, or it would clear that cell too.
    if (!code.isEmpty())
        for (QString &cell : cells)
            if (cell == code)
                cell.clear();
    cells[slot] = code;
    // Closes the gaps: a code put into slot 2 of a one-language list ends up second.
    cells.removeAll(QString());
    return cells;
}

// Only the track side is made canonical, so wanted must already hold canonical codes. The outer
// loop runs over the wanted list, so preference outweighs track order.
int pickByLanguage(const QStringList &trackLanguages, const QStringList &wanted)
{
    for (const QString &want : wanted)
        for (qsizetype i = 0; i < trackLanguages.size(); ++i)
            if (canonicalLanguage(trackLanguages[i]) == want)
                return int(i);
    return -1;
}

// Lower is better: with "eng, spa" wanted, a "spa" track gives 1 and no match gives 2, which ranks
// behind every real match.
int bestLanguageRank(const QStringList &languages, const QStringList &wanted)
{
    for (qsizetype rank = 0; rank < wanted.size(); ++rank)
        for (const QString &language : languages)
            if (canonicalLanguage(language) == wanted[rank])
                return int(rank);
    return int(wanted.size());
}

QString SubtitleLanguagePrefs::systemUiLanguage()
{
    // The code of the language enum, not of the name: Qt maps the old "iw" and "in" to Hebrew
    // and Indonesian, whose codes are "he" and "id".
    return QLocale::languageToCode(QLocale::system().language());
}

QCoro::Task<QStringList> SubtitleLanguagePrefs::load(AppStorage &storage, QString systemLanguage)
{
    PrefStore *store = co_await storage.prefs();
    const QString stored = store ? store->getString(QString::fromLatin1(kKey)).value_or(QString()) : QString();
    const QStringList list = parseList(stored);
    // An empty stored list counts as no choice, so saving one brings the seeded list back at the
    // next load.
    if (!list.isEmpty())
        co_return list;
    co_return seededSubtitleLanguages(systemLanguage);
}

QCoro::Task<void> SubtitleLanguagePrefs::save(QStringList languages, bool push, AppStorage &storage,
                                              ApiClient &client)
{
    PrefStore *store = co_await storage.prefs();
    // Without a store nothing is pushed either, so the service never gets a list that was not kept
    // locally.
    if (!store)
        co_return;
    store->setString(QString::fromLatin1(kKey), languages.join(QLatin1Char(',')));
    // The class name is needed because the parameter push hides the function. The task outlives
    // this call, so client must stay alive until it ends.
    if (push)
        runInBackground(SubtitleLanguagePrefs::push(languages, client), lcPlayerData,
                        "subtitle languages not sent");
}

// Takes the list by value because the coroutine may still be running after the caller's list is
// gone. Standard exceptions from the request end here in a debug message.
QCoro::Task<void> SubtitleLanguagePrefs::push(QStringList languages, ApiClient &client)
{
    Json body = Json::object();
    body["subtitleLanguages"] = languages.join(QLatin1Char(',')).toStdString();
    try {
        co_await client.putJson(QString::fromLatin1(kServicePath), std::move(body));
    } catch (const std::exception &) {
        // The account catches up at the next change or start-up.
        qCDebug(lcPlayerData) << "subtitle languages not sent to the service";
    }
}

QCoro::Task<void> SubtitleLanguagePrefs::syncFromServer(ApiClient &client, AppStorage &storage,
                                                        QString systemLanguage)
{
    Json answer;
    try {
        answer = co_await client.getJson(QString::fromLatin1(kServicePath));
    } catch (const std::exception &) {
        qCDebug(lcPlayerData) << "subtitle languages not synced: the service did not answer";
        co_return;
    }
    if (!answer.is_object())
        co_return;
    const Json &prefs = jsonAt(answer, "prefs");
    // Once the service has a prefs object, the local list is never sent, even if that object holds
    // no language string.
    if (prefs.is_object()) {
        // Saving with push off keeps the list just received from being sent straight back.
        const Json &languages = jsonAt(prefs, "subtitleLanguages");
        // The service wins, also with an empty list: the next load seeds again.
        if (languages.is_string())
            co_await save(parseList(toQString(languages)), false, storage, client);
        co_return;
    }
    // May be the seeded list, so an account without preferences starts out with the system
    // language and English.
    const QStringList local = co_await load(storage, systemLanguage);
    if (!local.isEmpty())
        runInBackground(push(local, client), lcPlayerData, "subtitle languages not sent");
}
