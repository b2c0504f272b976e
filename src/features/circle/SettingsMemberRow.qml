import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// A member of the circle: face, label, "OWNER" for an owner, and Remove (or a spinner while a
// change is under way). A sheet builds a screenful of these at once and hands them on to other
// members as it scrolls: what a member does not show is not made, the parts are placed by hand
// rather than by positioners, and the fonts are the sheet's shared ones.
Item {
    id: root
    objectName: "settingsMemberRow"
    property var member: ({})
    property bool busy: false
    signal removeTapped()
    implicitHeight: SettingsLook.memberRowHeight

    readonly property bool removable: !busy && member.removable === true
    // Where Remove or the spinner starts; the label ends 8 before it.
    readonly property real actionX: width - 16 - (busy ? 24 : removable ? removeButton.width : 0)

    CircleFace {
        id: face
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        diameter: 36
        image: root.member.image ?? ""
        letter: root.member.initial ?? ""
    }
    AppText {
        id: label
        x: 68
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.actionX - 8 - x - (ownerTag.item ? ownerTag.item.width + 8 : 0))
        text: root.member.label ?? ""
        font: SettingsLook.memberFont
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Loader {
        id: ownerTag
        active: root.member.owner === true
        x: label.x + label.width + 8
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Component {
            AppText {
                objectName: "settingsOwnerTag"
                text: "OWNER"
                font: SettingsLook.tagFont
                color: AppColors.brand
            }
        }
    }
    Loader {
        active: root.busy
        x: root.width - 28 - width / 2
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Component {
            Spinner { size: 16 }
        }
    }
    CirclePressable {
        id: removeButton
        objectName: "settingsRemove"
        visible: root.removable
        anchors.right: parent.right
        anchors.rightMargin: 16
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
            font: SettingsLook.actionFont
            color: AppColors.danger
        }
    }
}
