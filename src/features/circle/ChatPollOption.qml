import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One option of a poll: a bar filled over its share of the votes, a check and a border when it is
// the viewer's vote, the label and the count at the right.
Tactile {
    id: root
    objectName: "chatPollOption"
    property string label
    property int votes: 0
    property real share: 0
    property bool chosen: false
    property bool mine: false
    readonly property color textColor: mine ? AppColors.primaryFg : AppColors.fg

    implicitHeight: 36
    focusRadius: 8
    pressedScale: 0.98
    Accessible.name: label

    Rectangle {
        id: track
        anchors.fill: parent
        radius: 8
        color: root.mine ? AppColors.alpha("#000000", 0.16) : AppColors.control
        border.width: root.chosen ? 1.5 : 0
        border.color: root.mine ? AppColors.primaryFg : AppColors.brand
        clip: true
        Rectangle {
            objectName: "chatPollBar"
            width: parent.width * Math.max(0, Math.min(1, root.share))
            height: parent.height
            radius: 8
            color: root.mine ? AppColors.alpha("#FFFFFF", 0.28) : AppColors.alpha(AppColors.brand, 0.35)
        }
    }
    Row {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 20 - count.width - 8
        spacing: 6
        AppIcon {
            visible: root.chosen
            anchors.verticalCenter: parent.verticalCenter
            icon: ChatIcons.check
            size: 14
            color: root.textColor
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (root.chosen ? 20 : 0)
            text: root.label
            font: AppTypography.body(13, { weight: root.chosen ? 600 : 400 })
            color: root.textColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    AppText {
        id: count
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.votes
        font: AppTypography.body(12, { weight: 600 })
        color: root.textColor
    }
}
