import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// A centred message of the inbox: the people icon, a title, a line and, when given, a button.
Item {
    id: root
    property color tone: AppColors.muted
    property string title
    property string line
    property string buttonLabel
    property string buttonName: "inboxStateButton"
    signal triggered()
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 320)
        spacing: 10
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: InboxIcons.people
            size: 40
            color: root.tone
        }
        AppText {
            objectName: "inboxStateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font: AppTypography.head(17, { weight: 600 })
            wrapMode: Text.Wrap
        }
        AppText {
            objectName: "inboxStateLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.line
            font: AppTypography.body(13)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4; visible: button.active }
        // Made only for a message with a button: most of them have none.
        Loader {
            id: button
            active: root.buttonLabel.length > 0
            visible: active
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: RetryButton {
                objectName: root.buttonName
                label: root.buttonLabel
                onTriggered: root.triggered()
            }
        }
    }
}
