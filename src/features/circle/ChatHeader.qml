import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The room's bar: back (unless embedded), the circle's face, its name and member count, and the
// settings button.
Item {
    id: root
    property var room
    property bool embedded: false
    signal back()
    implicitHeight: 60

    Tactile {
        id: backButton
        objectName: "chatBack"
        visible: !root.embedded
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? 40 : 0
        height: 40
        focusRadius: 20
        Accessible.name: "Back"
        onTap: root.back()
        AppIcon { anchors.centerIn: parent; icon: ChatIcons.back; size: 22 }
    }
    CircleFace {
        id: face
        objectName: "chatHeaderFace"
        x: backButton.x + backButton.width + 8
        anchors.verticalCenter: parent.verticalCenter
        diameter: 38
        image: root.room.headerImage
        letter: root.room.headerLetter
    }
    Column {
        x: face.x + face.width + 12
        width: more.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        AppText {
            objectName: "chatHeaderName"
            width: parent.width
            text: root.room.headerName
            font: AppTypography.head(16, { weight: 600 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            objectName: "chatHeaderCount"
            visible: text.length > 0
            width: parent.width
            text: root.room.memberLine
            font: AppTypography.body(12)
            color: AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Tactile {
        id: more
        objectName: "chatSettingsButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        focusRadius: 20
        Accessible.name: "Circle settings"
        onTap: root.room.openSettings()
        AppIcon { anchors.centerIn: parent; icon: ChatIcons.more; size: 22 }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.border
    }
}
