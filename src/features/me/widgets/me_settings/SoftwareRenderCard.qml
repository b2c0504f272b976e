import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// Whether the player draws video on the processor; the card brings its own gap below it.
Column {
    id: root
    objectName: "softwareRenderCard"
    readonly property SoftwareRenderSwitch prefs: SoftwareRenderSwitch {}

    SettingsCard {
        width: root.width
        title: "Software rendering"
        subtitle: "Fixes a black picture with sound. Draws the video on the processor instead of the graphics card, so leave it off unless you need it."
        icon: MeSettingsTabIcons.monitor
        trailing: SettingsSwitch {
            objectName: "softwareRenderSwitch"
            value: root.prefs.value
            busy: false
            onChanged: (newValue) => root.prefs.set(newValue)
        }
    }
    Item { width: 1; height: 20 }
}
