#pragma once

#include <QCoroTask>
#include <QObject>

#include <stdexcept>

// The machine's master volume, shared by every program, as a fraction 0..1. Every call answers
// on the thread that made it (the interface thread) and never waits there for the sound server.
// Where the system cannot be reached (no sound server, no output device) the calls throw
// Unavailable; callers then carry the level in the player instead.
class SystemVolume : public QObject
{
    Q_OBJECT

public:
    struct Unavailable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // The sound server to use instead of the session's own (tests point it at a server of their
    // own, or at none); unset: the session's.
    static constexpr char kServerVariable[] = "QUINTARO_SOUND_SERVER";

    using QObject::QObject;

    virtual QCoro::Task<double> volume() = 0;
    // Scales every channel alike, so the balance between them stays.
    virtual QCoro::Task<void> setVolume(double fraction) = 0;
    // Keeps the system's own volume display from appearing over the player while the player sets
    // the volume. Systems that show none (Linux) have nothing to switch off.
    virtual void hideSystemDisplay() {}

    // The process-wide control, made on first use and kept for the application's life.
    static SystemVolume &shared();
};
