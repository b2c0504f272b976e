import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The Circles page: the viewer's circles and direct chats as plain rows; a row opens its chat, and
// "New circle" makes one and opens it.
Item {
    id: root
    objectName: "CirclesScreen"

    CirclesList {
        id: circles
        Component.onCompleted: load()
    }

    AppText {
        id: heading
        x: 24
        y: 24
        text: "Circles"
        font: AppTypography.head(24, { weight: 700 })
    }
    Tactile {
        objectName: "newCircleButton"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: heading.verticalCenter
        width: newCircleLabel.implicitWidth + 28
        height: 36
        focusRadius: 18
        Accessible.name: "New circle"
        Accessible.role: Accessible.Button
        onTap: CircleSheets.showNewCircleSheet(root, (id) => {
            if (!id)
                return
            circles.load()
            CircleChatOpener.open(root, id)
        })
        Rectangle { anchors.fill: parent; radius: height / 2; color: AppColors.brand }
        AppText {
            id: newCircleLabel
            anchors.centerIn: parent
            text: "New circle"
            font: AppTypography.body(13.5, { weight: 700 })
            color: AppColors.primaryFg
        }
    }
    AppText {
        visible: circles.failed
        x: 24
        anchors.top: heading.bottom
        anchors.topMargin: 16
        text: "Couldn't load your circles."
        color: AppColors.muted
    }
    ListView {
        objectName: "circlesList"
        anchors.top: heading.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: circles.rows
        delegate: Tactile {
            id: row
            required property var modelData
            objectName: "circleRow"
            width: ListView.view.width
            height: 64
            pressedScale: 0.99
            Accessible.name: modelData.name
            onTap: CircleChatOpener.open(root, modelData.id, modelData.name, modelData.memberCount)
            CircleFace {
                id: face
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                diameter: 44
                image: row.modelData.image
                letter: row.modelData.letter
            }
            Column {
                x: face.x + face.width + 14
                width: parent.width - x - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                AppText {
                    width: parent.width
                    text: row.modelData.name
                    font: AppTypography.body(15, { weight: row.modelData.unread > 0 ? 700 : 500 })
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppText {
                    width: parent.width
                    text: row.modelData.subtitle
                    font: AppTypography.body(12)
                    color: AppColors.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
