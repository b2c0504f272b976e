import QtQuick
import Quintaro.Theme
import Quintaro.Circle

// A reaction under a bubble: the emoji and, above one, the count; tinted when it is the viewer's.
CirclePressable {
    id: root
    objectName: "chatReactionChip"
    property string emoji
    property int count: 0
    property bool mine: false
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 26
    focusRadius: 13
    Accessible.name: emoji

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.mine ? AppColors.alpha(AppColors.brand, 0.3) : AppColors.control
        border.width: 1
        border.color: root.mine ? AppColors.brand : AppColors.border
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        AppText {
            text: root.emoji
            // Only emoji here: the colour emoji family draws them (scripts/setup installs it).
            font.family: "Noto Color Emoji"
            font.pixelSize: 13
        }
        AppText {
            objectName: "chatReactionCount"
            visible: root.count > 1
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            font: AppTypography.body(12, { weight: 600 })
        }
    }
}
