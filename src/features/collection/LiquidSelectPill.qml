import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A pill naming the chosen value that opens the app's pop-up menu under itself. Unlike the rail's
// dropdown, every choice is reported, the current one too (the indexes reload on it), and the
// pill is as wide as the shown label.
Tactile {
    id: root
    objectName: "liquidSelectPill"
    // [{value, label}] in menu order; never empty.
    property var options: []
    property string selected
    property real inset: 12
    property bool menuOpen: false
    // The chosen value, also when it is the selected one.
    signal chosen(string value)

    readonly property string shownLabel: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === selected)
                return options[i].label
        return options.length > 0 ? options[0].label : ""
    }

    function openMenu() {
        if (pill.width <= 0 || pill.height <= 0)
            return
        const items = options.map(o => [o.value, o.label])
        root.menuOpen = true
        const layer = LiquidMenu.show(root, pill, items, selected, {}, value => {
            root.menuOpen = false
            if (value !== undefined && value !== null)
                root.chosen(String(value))
        })
        if (layer === null)
            root.menuOpen = false
    }

    implicitWidth: pill.width
    implicitHeight: 36
    pressedScale: 0.955
    focusRadius: 18
    Accessible.role: Accessible.ComboBox
    Accessible.name: shownLabel
    onTap: openMenu()

    Rectangle {
        id: pill
        objectName: "liquidSelectPillBox"
        width: root.inset + label.implicitWidth + 6 + 16 + root.inset - 4
        height: 36
        radius: 18
        color: AppColors.alpha(AppColors.card, 0.6)
        border.width: 1
        border.color: AppColors.alpha(AppColors.border, 0.7)

        AppText {
            id: label
            objectName: "liquidSelectPillLabel"
            x: root.inset
            anchors.verticalCenter: parent.verticalCenter
            text: root.shownLabel
            font: AppTypography.body(13.5, { weight: 500 })
            color: AppColors.fg
            maximumLineCount: 1
        }
        AppIcon {
            objectName: "liquidSelectPillChevron"
            x: label.x + label.implicitWidth + 6
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            icon: [["path", { d: "M6 9C6 9 10.4189 15 12 15C13.5812 15 18 9 18 9", strokeWidth: "2",
                              strokeLinecap: "round", strokeLinejoin: "round" }]]
            color: AppColors.alpha(AppColors.fg, 0.6)
            rotation: root.menuOpen ? 180 : 0
            Behavior on rotation {
                enabled: !Motion.animationsOff
                NumberAnimation { duration: 200 }
            }
        }
    }
}
