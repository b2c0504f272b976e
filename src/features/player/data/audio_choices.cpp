/*
 * Merges three sources of language codes into one pick list: the engine's tracks, the languages
 * listed for the current copy, and those of the other copies. Codes from the first two count as
 * present in the open file and need no switch. A code found only in the third gets a copy to
 * switch to, taken at the current height when one exists.
 */
#include "features/player/data/audio_choices.h"

#include "features/player/data/language_codes.h"

#include <QHash>

QList<AudioChoice> audioChoices(const QList<StreamOption> &options,
                                const std::optional<StreamOption> &current,
                                const QList<EngineAudioTrack> &tracks)
{
    QStringList present;
    QHash<QString, QString> firstTrack;
    for (const EngineAudioTrack &track : tracks) {
        if (track.id == QLatin1String("auto") || track.id == QLatin1String("no"))
            continue;
        const auto code = canonicalLanguage(track.language);
        if (!code)
            continue;
        // The first track of a language wins: with two tracks of one language and ids 1 and 3, the
        // choice carries id 1.
        if (!firstTrack.contains(*code))
            firstTrack.insert(*code, track.id);
        if (!present.contains(*code))
            present.append(*code);
    }
    if (current)
        for (const QString &code : current->languages)
            if (!present.contains(code))
                present.append(code);

    QStringList offered = present;
    for (const StreamOption &option : options)
        for (const QString &code : option.languages)
            if (!offered.contains(code))
                offered.append(code);

    const std::optional<int> height = current ? current->height() : std::nullopt;
    QList<AudioChoice> choices;
    for (const QString &code : offered) {
        AudioChoice choice;
        choice.code = code;
        choice.label = languageName(code).value_or(code.toUpper());
        if (present.contains(code)) {
            choice.inCurrentFile = true;
            // A code known only from the copy's listed languages has no engine track, so trackId
            // stays empty although inCurrentFile is true.
            if (const auto it = firstTrack.constFind(code); it != firstTrack.cend())
                choice.trackId = *it;
        } else {
            choice.option = optionForLanguage(options, code, height);
            if (!choice.option)
                continue;
        }
        choices.append(choice);
    }
    return choices;
}

std::optional<StreamOption> optionForLanguage(const QList<StreamOption> &options, const QString &code,
                                              std::optional<int> height)
{
    // An option without a height never matches in this pass, since height holds a value here; it
    // can still be found by the second pass.
    if (height) {
        for (const StreamOption &option : options)
            if (option.languages.contains(code) && option.height() == height)
                return option;
    }
    for (const StreamOption &option : options)
        if (option.languages.contains(code))
            return option;
    return std::nullopt;
}

QString seededAudioLanguage(const std::optional<QString> &preferred, const QStringList &codes)
{
    if (preferred && codes.contains(*preferred))
        return *preferred;
    return QStringLiteral("eng");
}
