import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Platform

// The settings card that offers the support chat.
SettingsCard {
    title: "Contact support"
    subtitle: "Message us and we answer."
    icon: Icons.headset
    iconColor: AppColors.fg

    SettingsButton {
        objectName: "messageSupport"
        label: "Message support"
        glyph: Icons.headset
        kind: SettingsButtonKind.Plain
        busy: false
        expand: true
        onTap: SupportChannel.open()
    }
}
