/*
 * Once QML has completed the object, copies the desktop's animation and text-scale settings into
 * Motion and AppTypography, and again on each change signal.
 */
#include "app/appearance_follower.h"

#include "core/platform/platform_appearance.h"
#include "core/theme/app_typography.h"
#include "core/theme/motion.h"

void AppearanceFollower::componentComplete()
{
    PlatformAppearance &desktop = PlatformAppearance::instance();
    const auto followMotion = [&desktop] { Motion::instance().setAnimationsOff(!desktop.animationsEnabled()); };
    const auto followText = [&desktop] { AppTypography::instance().setTextScale(desktop.textScale()); };
    // With this as context, both connections end with the follower; the singletons keep the last
    // values written.
    connect(&desktop, &PlatformAppearance::animationsEnabledChanged, this, followMotion);
    connect(&desktop, &PlatformAppearance::textScaleChanged, this, followText);
    // What the desktop answered before the view existed.
    if (!desktop.animationsEnabled())
        followMotion();
    if (desktop.textScale() != 1.0)
        followText();
}

#include "moc_appearance_follower.cpp"
