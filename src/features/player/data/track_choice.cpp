/*
 * Holds the rules for picking, matching and restoring tracks, as functions of their arguments with
 * no stored state. isPictureSubtitle filters the choices among text tracks, and
 * subtitleRowSelected is the one identity test behind remembering, adding and restoring. An empty
 * optional means that no track qualifies.
 */
#include "features/player/data/track_choice.h"

#include "features/player/data/language_codes.h"
#include "features/player/data/subtitle_language_prefs.h"

bool isPictureSubtitle(const PlayerTrack &track)
{
    // Found anywhere in the codec name, so "hdmv_pgs_subtitle" counts; an empty codec is treated
    // as text.
    static const char *const pictureCodecs[] = {"pgs",    "dvd_subtitle", "dvdsub", "vobsub",
                                                "dvb_subtitle", "dvbsub", "xsub"};
    const QString codec = track.codec.trimmed().toLower();
    if (codec.isEmpty())
        return false;
    for (const char *picture : pictureCodecs)
        if (codec.contains(QLatin1String(picture)))
            return true;
    return false;
}

bool subtitleRowSelected(const PlayerTrack &listed, const PlayerTrack &wanted)
{
    if (listed.id == wanted.id)
        return true;
    // Only wanted is asked whether it is external, so the arguments cannot be swapped.
    return wanted.external() && !wanted.title.isEmpty() && wanted.title == listed.title;
}

std::optional<PlayerTrack> preferredAudio(const QList<PlayerTrack> &tracks, const QString &code)
{
    // Only the track's side is converted, so code has to be canonical already.
    for (const PlayerTrack &track : tracks)
        if (!track.isPseudo() && canonicalLanguage(track.language) == code)
            return track;
    return std::nullopt;
}

std::optional<PlayerTrack> preferredSubtitle(const QList<PlayerTrack> &tracks, const QStringList &wanted)
{
    QList<PlayerTrack> candidates;
    QStringList languages;
    for (const PlayerTrack &track : tracks)
        if (!track.isPseudo() && !isPictureSubtitle(track)) {
            candidates.append(track);
            languages.append(track.language);
        }
    if (candidates.isEmpty())
        return std::nullopt;
    if (const int index = pickByLanguage(languages, wanted); index >= 0)
        return candidates[index];
    for (const PlayerTrack &track : candidates)
        if (track.language.trimmed().toLower().startsWith(QLatin1String("en")))
            return track;
    return candidates.first();
}

std::optional<PlayerTrack> nextSubtitleInCycle(const QList<PlayerTrack> &tracks, const QString &currentId)
{
    QList<PlayerTrack> ring;
    for (const PlayerTrack &track : tracks)
        if (track.id != QLatin1String("auto") && !isPictureSubtitle(track))
            ring.append(track);
    const bool anyTrack = std::any_of(ring.cbegin(), ring.cend(),
                                      [](const PlayerTrack &t) { return t.id != QLatin1String("no"); });
    // This also rules out an empty ring, which the modulo below could not take.
    if (!anyTrack)
        return std::nullopt;
    // -1 sends an unknown id, or "auto", to the first entry. In the ring "no", "1", "2", the id
    // "2" has index 2, and (2 + 1) % 3 leads back to "no".
    qsizetype index = -1;
    for (qsizetype i = 0; i < ring.size(); ++i)
        if (ring[i].id == currentId) {
            index = i;
            break;
        }
    return ring[(index + 1) % ring.size()];
}

std::optional<PlayerTrack> externalSubtitleAfterPick(const std::optional<PlayerTrack> &remembered,
                                                     const PlayerTrack &picked)
{
    // The remembered track is returned, not the picked one, whose id may be the engine's own.
    if (remembered && subtitleRowSelected(picked, *remembered))
        return remembered;
    return std::nullopt;
}

bool addedSubtitleLanded(const QList<PlayerTrack> &tracks, const PlayerTrack &added, qsizetype countBefore)
{
    // Without growth, an older entry with the same title could pass for the new one.
    if (tracks.size() <= countBefore)
        return false;
    if (added.title.isEmpty())
        return true;
    return std::any_of(tracks.cbegin(), tracks.cend(),
                       [&](const PlayerTrack &listed) { return subtitleRowSelected(listed, added); });
}

std::optional<PlayerTrack> subtitleRestoreTarget(const PlayerTrack &previous, const QList<PlayerTrack> &listed)
{
    // A track of the file itself is returned without being looked up in listed.
    if (!previous.external())
        return previous;
    for (const PlayerTrack &track : listed)
        if (subtitleRowSelected(track, previous))
            return track;
    return std::nullopt;
}
