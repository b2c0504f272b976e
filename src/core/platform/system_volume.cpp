#include "core/platform/system_volume.h"

#include <QCoreApplication>
#include <QPointer>

#if defined(Q_OS_LINUX)
#include "core/platform/system_volume_pulse.h"
#endif

namespace {

// Where no form of our own reaches the machine's volume: every call fails, so the player carries
// the level itself.
class NoSystemVolume final : public SystemVolume
{
public:
    using SystemVolume::SystemVolume;
    QCoro::Task<double> volume() override
    {
        throw Unavailable("The system volume is not available");
        co_return 0.0;
    }
    QCoro::Task<void> setVolume(double) override
    {
        throw Unavailable("The system volume is not available");
        co_return;
    }
};

} // namespace

SystemVolume &SystemVolume::shared()
{
    // A child of the application, so its thread stops before the application goes.
    static QPointer<SystemVolume> instance;
    if (!instance) {
#if defined(Q_OS_LINUX)
        instance = new PulseSystemVolume(QCoreApplication::instance());
#else
        instance = new NoSystemVolume(QCoreApplication::instance());
#endif
    }
    return *instance;
}

#include "moc_system_volume.cpp"
