import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Content.Sections

// A studio: a white logo tile and the studio's title on a card-coloured row.
PressSurface {
    id: root
    property var studio
    readonly property bool openable: studio.id !== undefined && studio.id !== null

    implicitHeight: 56
    pressedScale: openable ? 0.98 : 1
    onTap: if (openable) CreditOpeners.openStudio(root, studio)
    Accessible.role: Accessible.Button
    Accessible.name: studio.title || ""
    Accessible.onPressAction: root.tap()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppColors.card
        Rectangle {
            id: tile
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 40
            radius: 8
            color: "white"
            clip: true
            AppText {
                objectName: "studioInitial"
                anchors.centerIn: parent
                visible: !root.studio.photo || logo.status === Image.Error
                text: root.studio.initial
                font: AppTypography.head(16, { weight: 600 })
                color: "#8A8A8A"
            }
            // Through the image cache, like every catalogue image: its size and decode are bounded.
            NetImage {
                id: logo
                objectName: "studioLogo"
                anchors.fill: parent
                anchors.margins: 4
                fillMode: Image.PreserveAspectFit
                url: root.studio.photo || ""
                paintedWidth: 160
                visible: status === Image.Ready
            }
        }
        AppText {
            objectName: "studioTitle"
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: root.studio.title
            font: AppTypography.body(14, { weight: 600 })
            elide: Text.ElideRight
        }
    }
}
