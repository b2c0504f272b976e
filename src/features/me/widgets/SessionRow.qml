import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Widgets

// One signed-in session: its device, label, last activity and address, and a button that ends
// it (none for this device's own session).
Item {
    id: root
    property string label
    property string device
    property string active
    property string address
    property bool current: false
    signal revoke()

    width: parent ? parent.width : 320
    implicitHeight: Math.max(24, texts.implicitHeight, current ? 0 : 32) + 24
    height: implicitHeight

    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        icon: root.device === "Mobile" ? AccountIcons.phone : AccountIcons.screenAndPhone
        size: 24
        strokeWidth: 1.5
        color: AppColors.fg
    }
    Column {
        id: texts
        x: 38
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x - (root.current ? 0 : 42)
        Row {
            spacing: 8
            AppText {
                objectName: "sessionLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, texts.width - (thisDevice.visible ? thisDevice.width + 8 : 0))
                text: root.label
                font: AppTypography.prose(14, { weight: 700 })
                color: AppColors.fg
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: thisDevice
                objectName: "thisDevicePill"
                visible: root.current
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 16
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: AppColors.alpha(AppColors.accent, 0.12)
                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    text: "This device"
                    font: AppTypography.body(11, { weight: 600 })
                    color: AppColors.accent
                }
            }
        }
        Item { width: 1; height: 2; visible: activeText.visible }
        AppText {
            id: activeText
            objectName: "sessionActive"
            visible: root.active.length > 0
            width: parent.width
            text: root.active
            font: AppTypography.body(12)
            color: AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 2; visible: addressText.visible }
        // A long address (IPv6) shrinks to fit its one line.
        AppText {
            id: addressText
            objectName: "sessionAddress"
            visible: root.address.length > 0
            width: parent.width
            height: 16
            text: root.address
            font: AppTypography.body(12)
            color: AppColors.muted
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
    }
    Tactile {
        objectName: "terminateSession"
        visible: !root.current
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        pressedScale: 0.9
        focusRadius: 16
        Accessible.role: Accessible.Button
        Accessible.name: "Terminate the session on " + root.label
        onTap: root.revoke()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: AppColors.alpha(AppColors.danger, 0.45)
            AppIcon {
                anchors.centerIn: parent
                icon: AccountIcons.close
                size: 14
                strokeWidth: 2
                color: AppColors.danger
            }
        }
    }
}
