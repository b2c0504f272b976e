import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// One of the viewer's lists in the "Add to List" sheet: check box (a spinner while busy), name
// over count, and a padlock or globe.
Tactile {
    id: root
    required property var listId
    required property string name
    required property string countText
    required property bool member
    required property bool busy
    required property bool isPrivate
    required property bool last

    signal tapped()

    objectName: "listRow_" + name
    height: 64
    pressedScale: busy ? 1 : 0.98
    onTap: if (!busy) root.tapped()

    Item {
        id: box
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        Spinner {
            anchors.centerIn: parent
            visible: root.busy
            size: 16
        }
        Rectangle {
            objectName: "checkBox"
            anchors.fill: parent
            visible: !root.busy
            radius: 6
            color: root.member ? AppColors.primary : "transparent"
            border.width: root.member ? 0 : 1.5
            border.color: AppColors.muted
            Behavior on color {
                enabled: !Motion.animationsOff
                ColorAnimation { duration: 160 }
            }
            AppIcon {
                anchors.centerIn: parent
                visible: root.member
                icon: Icons.check
                size: 16
                color: AppColors.primaryFg
            }
        }
    }
    Column {
        anchors.left: box.right
        anchors.leftMargin: 14
        anchors.right: mark.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        AppText {
            width: parent.width
            text: root.name
            font: AppTypography.body(14.5, { weight: 600 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            objectName: "rowCount"
            text: root.countText
            font: AppTypography.body(12.5)
            color: AppColors.muted
        }
    }
    AppIcon {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        icon: root.isPrivate ? SectionIcons.padlock : SectionIcons.globe
        size: 16
        color: AppColors.muted
    }
    Rectangle {
        visible: !root.last
        x: 20
        anchors.bottom: parent.bottom
        width: parent.width - 40
        height: 1
        color: AppColors.border
    }
}
