/*
 * Mirrors the player's software rendering preference for a settings card, without a copy of the
 * value.
 */
#include "features/me/widgets/me_settings/software_render_switch.h"

#include "features/player/player_render_prefs.h"

SoftwareRenderSwitch::SoftwareRenderSwitch(QObject *parent) : SoftwareRenderSwitch(PlayerRenderPrefs::instance(), parent) {}

SoftwareRenderSwitch::SoftwareRenderSwitch(PlayerRenderPrefs &prefs, QObject *parent) : QObject(parent), m_prefs(&prefs)
{
    // Connected before load(), so a change signalled during loading already reaches the card.
    connect(&prefs, &PlayerRenderPrefs::softwareRenderChanged, this, &SoftwareRenderSwitch::changed);
    // Read once per run; later calls do nothing.
    prefs.load();
}

bool SoftwareRenderSwitch::value() const
{
    return m_prefs && m_prefs->softwareRender();
}

void SoftwareRenderSwitch::set(bool value)
{
    // Emits nothing here; the view updates when the preference signals its change.
    if (m_prefs)
        m_prefs->setSoftwareRender(value);
}

#include "moc_software_render_switch.cpp"
