#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

// Loudness above 100 % for one player: a limiter filter with input gain carries the boost; when
// the engine will not take the filter, the player volume carries boost and volume together
// (soft gain) for the rest of the player's life.
class AudioBoost
{
public:
    // Runs one engine command and completes only once its effect was read back; throws
    // otherwise.
    using Runner = std::function<QCoro::Task<void>(QStringList command)>;

    static constexpr char kLabel[] = "@qn-volume-boost";

    struct Failed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit AudioBoost(Runner runner) : m_state(std::make_shared<State>(std::move(runner))) {}

    double level() const { return m_state->level; }
    bool busy() const { return m_state->busy; }
    bool softGainMode() const { return m_state->softGainMode; }
    double userVolume() const { return m_state->userVolume; }

    // Moves the boost to percent (100 to 200). A call while one runs is dropped. Throws when
    // neither the filter nor the volume could carry it; the level then stays.
    QCoro::Task<void> set(double percent);
    // The player volume 0..1 under the boost in force.
    QCoro::Task<void> setLevel(double volume);

    static double clamp(double x);
    static QStringList softGain(double level, double volume);
    static QStringList filter(double level);
    // Whether the read-back value shows that the command took effect.
    static bool commandApplied(const QStringList &command, const QString &readBack);

private:
    // Shared with the running calls, which may outlive the boost when its player goes.
    struct State {
        explicit State(Runner r) : runner(std::move(r)) {}
        Runner runner;
        double level = 100;
        bool busy = false;
        bool softGainMode = false;
        double userVolume = 1.0;
    };
    static QCoro::Task<void> run(std::shared_ptr<State> state, double target);
    static QCoro::Task<void> boost(std::shared_ptr<State> state, double target);
    static QCoro::Task<void> level(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
