#pragma once

#include <QString>

#include <QtGlobal>

#include <optional>
#include <set>

// The player's health decisions. They hold no reference to the player: the screen reads the
// engine, feeds them and carries out what they answer. Positions and buffer ends are in
// microseconds.

enum class StallAction { None, RetrySoftware, GiveUp, Reconnect, LostConnection };

// Watches for a picture that stands still while the clock should run. Two roads: data is there
// but nothing moves (a decoder problem: try software decoding, then give up), or the buffer end
// itself is frozen with almost nothing ahead (the link is dead: reconnect, then say the connection
// is lost). Every counted tick adds the tick interval, whatever real time passed.
class StallMonitor
{
public:
    static constexpr int kTickSeconds = 4;

    StallAction tick(qint64 bufferUs, qint64 durationUs, bool playing, qint64 positionUs, bool streaming);
    // A stream said it completed before its real end.
    StallAction deadEnd(qint64 positionUs);
    void markSoftwareTried();
    void reset();

    int stalledSeconds() const { return m_stalledSeconds; }
    int frozenSeconds() const { return m_frozenSeconds; }
    bool softwareTried() const { return m_softwareTried; }
    bool reconnected() const { return m_reconnected; }

private:
    StallAction reconnectOrLose(qint64 positionUs);

    qint64 m_lastPosition = -1'000'000;
    int m_stalledSeconds = 0;
    bool m_softwareTried = false;
    bool m_gaveUp = false;
    int m_frozenSeconds = 0;
    qint64 m_lastBufferEnd = -1'000'000;
    bool m_reconnected = false;
    qint64 m_reconnectPosition = 0;
};

enum class PictureAction { None, RetrySoftwareDecode, RetrySoftwareRender, GiveUp };

// Watches for playback that runs without ever showing a picture. Only played time counts: a pause
// or a seek adds nothing to the blind time. No action is answered twice.
class PictureMonitor
{
public:
    PictureAction tick(bool decoderFailed, bool pictureShown, bool playing, qint64 positionMs, bool softwareDecode,
                       bool softwareRender, bool userPaused, std::optional<int> videoWidth);
    void reset();

    qint64 blindMs() const { return m_blindMs; }
    bool pictureSeen() const { return m_pictureSeen; }

private:
    qint64 m_lastPositionMs = -1;
    qint64 m_blindMs = 0;
    bool m_pictureSeen = false;
    bool m_gaveUp = false;
    std::set<PictureAction> m_taken;
};

enum class AvSyncAction { None, Nudge, Reseek };

struct AvSyncDecision
{
    AvSyncAction action = AvSyncAction::None;
    // The sync correction to apply, in seconds; 0 unless the action is a nudge.
    double correction = 0.0;

    friend bool operator==(const AvSyncDecision &, const AvSyncDecision &) = default;
};

// Small drifts are eased away through the audio delay in steps of at most a quarter second; a
// drift of a second or more is beyond easing and asks for a reseek.
AvSyncDecision decideAvSync(bool buffering, bool playing, double correction, double avsync);
// The engine's "avsync" text as seconds; none for empty, unreadable or non-finite text.
std::optional<double> parseAvSync(const QString &text);

// Engine messages, compared lower-cased. They only classify: nothing of the message is kept.
bool mpvErrorLooksFatal(const QString &message);
bool mpvErrorIsNetwork(const QString &message);
bool mpvErrorLooksLikeVideoDecoderFailure(const QString &message);
