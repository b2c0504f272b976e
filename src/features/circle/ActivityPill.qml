import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A rounded text button of a feed row: primary pills are filled with the accent colour, the
// others plain with a border. While busy a small spinner takes the glyph's place and it cannot
// be tapped.
Tactile {
    id: root
    property string label
    property var glyph: null
    property bool primary: false
    property bool busy: false
    property bool hasAction: true
    signal activated()

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 28
    width: implicitWidth
    height: implicitHeight
    focusRadius: height / 2
    enabled: hasAction && !busy
    Accessible.name: label
    onTap: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.primary ? AppColors.accent : "transparent"
        border.width: root.primary ? 0 : 1
        border.color: AppColors.border
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Spinner {
            objectName: "activityPillSpinner"
            visible: root.busy
            anchors.verticalCenter: parent.verticalCenter
            size: 14
            strokeWidth: 2
            color: root.primary ? AppColors.bg : AppColors.fg
        }
        AppIcon {
            visible: !root.busy && root.glyph !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph ?? []
            size: 14
            color: root.primary ? AppColors.bg : AppColors.fg
        }
        AppText {
            objectName: "activityPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.primary ? AppColors.bg : AppColors.fg
            font: AppTypography.body(13, { weight: 600 })
        }
    }
}
