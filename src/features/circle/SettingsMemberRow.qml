import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// A member of the circle: face, label, "OWNER" for an owner, and Remove (or a spinner while a
// change is under way). A sheet builds a screenful of these at once and hands them on to other
// members as it scrolls: what a member does not show is not made.
Item {
    id: root
    objectName: "settingsMemberRow"
    property var member: ({})
    property bool busy: false
    signal removeTapped()
    implicitHeight: 52

    CircleFace {
        id: face
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        diameter: 36
        image: root.member.image ?? ""
        letter: root.member.initial ?? ""
    }
    Row {
        x: face.x + face.width + 12
        width: action.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - (ownerTag.visible ? ownerTag.width + 8 : 0))
            text: root.member.label ?? ""
            font: AppTypography.body(14, { weight: 500 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            id: ownerTag
            objectName: "settingsOwnerTag"
            visible: root.member.owner === true
            anchors.verticalCenter: parent.verticalCenter
            text: visible ? "OWNER" : ""
            font: AppTypography.body(10, { weight: 700, letterSpacing: 0.8 })
            color: AppColors.brand
        }
    }
    Item {
        id: action
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.busy ? 24 : (removeButton.visible ? removeButton.width : 0)
        height: 32
        Loader {
            active: root.busy
            anchors.centerIn: parent
            sourceComponent: Component {
                Spinner { size: 16 }
            }
        }
        CirclePressable {
            id: removeButton
            objectName: "settingsRemove"
            visible: !root.busy && root.member.removable === true
            anchors.verticalCenter: parent.verticalCenter
            width: removeLabel.implicitWidth + 20
            height: 32
            focusRadius: 16
            Accessible.name: "Remove"
            onTap: root.removeTapped()
            AppText {
                id: removeLabel
                anchors.centerIn: parent
                text: "Remove"
                font: AppTypography.body(13, { weight: 600 })
                color: AppColors.danger
            }
        }
    }
}
