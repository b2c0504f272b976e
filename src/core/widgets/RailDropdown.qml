import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A pill naming the current choice of a short list; a tap opens the app's pop-up menu under it.
// The pill is as wide as its longest label whatever is chosen (every label sits invisibly
// beneath the shown one), so switching never moves what follows it. Only a value that differs
// from `selected` is reported.
Tactile {
    id: root
    objectName: "railDropdown"
    // [{value, label}] in display order; never empty.
    property var options: []
    property string selected
    property bool open: false
    signal picked(string value)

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
        const layer = LiquidMenu.show(root, pill, items, selected, {}, value => {
            root.open = false
            if (value !== undefined && value !== null && String(value) !== root.selected)
                root.picked(String(value))
        })
        root.open = layer !== null
    }

    implicitWidth: pill.implicitWidth
    implicitHeight: 36
    pressedScale: 0.955
    focusRadius: 18
    Accessible.name: shownLabel
    onTap: openMenu()

    Rectangle {
        id: pill
        objectName: "railDropdownPill"
        implicitWidth: 14 + labels.implicitWidth + 6 + 18 + 10
        width: Math.min(implicitWidth, root.width)
        height: 36
        radius: 18
        color: Qt.rgba(AppColors.card.r, AppColors.card.g, AppColors.card.b, 0.6)
        border.width: 1
        border.color: Qt.rgba(AppColors.border.r, AppColors.border.g, AppColors.border.b, 0.7)

        Item {
            id: labels
            x: 14
            implicitWidth: Math.ceil(widest.implicitWidth)
            width: Math.max(0, pill.width - 14 - 6 - 18 - 10)
            height: parent.height
            // Every label, invisible: the widest sets the pill's width.
            Column {
                id: widest
                opacity: 0
                Repeater {
                    model: root.options
                    AppText {
                        required property var modelData
                        text: modelData.label
                        font: AppTypography.body(13.5, { weight: 500 })
                        maximumLineCount: 1
                    }
                }
            }
            AppText {
                objectName: "railDropdownLabel"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                horizontalAlignment: Text.AlignHCenter
                text: root.shownLabel
                font: AppTypography.body(13.5, { weight: 500 })
                color: AppColors.fg
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        AppIcon {
            objectName: "railDropdownChevron"
            x: pill.width - 10 - 18
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            icon: [["path", { d: "M6 9C6 9 10.4189 15 12 15C13.5812 15 18 9 18 9", strokeWidth: "2",
                              strokeLinecap: "round", strokeLinejoin: "round" }]]
            color: Qt.rgba(AppColors.fg.r, AppColors.fg.g, AppColors.fg.b, 0.6)
            rotation: root.open ? 180 : 0
            Behavior on rotation {
                enabled: !Motion.animationsOff
                NumberAnimation { duration: 200 }
            }
        }
    }
}
