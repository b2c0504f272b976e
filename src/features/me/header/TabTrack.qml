import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Header

// The Me screen's four tabs in two rows: library and stats, then subscription and settings.
Rectangle {
    id: root
    objectName: "meTabTrack"
    property string tab
    signal picked(string tab)

    readonly property var tabs: [
        { key: "library", label: "Library", icon: HeaderIcons.library },
        { key: "stats", label: "Stats", icon: HeaderIcons.stats },
        { key: "subscription", label: "Subscription", icon: HeaderIcons.subscription },
        { key: "settings", label: "Settings", icon: HeaderIcons.settings }
    ]

    implicitHeight: 48 * 2 + 4 + 12
    radius: 16
    color: AppColors.alpha(AppColors.card, 0.7)
    border.width: 1
    border.color: AppColors.alpha(AppColors.border, 0.8)

    Grid {
        x: 6
        y: 6
        width: parent.width - 12
        columns: 2
        rowSpacing: 4
        columnSpacing: 4
        Repeater {
            model: root.tabs
            TabButton {
                required property var modelData
                objectName: "meTab_" + modelData.key
                width: (parent.width - 4) / 2
                label: modelData.label
                glyph: modelData.icon
                selected: root.tab === modelData.key
                onTap: root.picked(modelData.key)
            }
        }
    }
}
