import QtQuick
import Quintaro.Theme
import Quintaro.Circle

// Who has seen the newest message, at the right: "Seen" in a direct chat, otherwise "Seen by",
// the first six faces and "+n" for the rest. Nothing without readers.
Item {
    id: root
    objectName: "chatSeenBy"
    // "none", "seen" or "seenBy".
    property string mode: "none"
    property var faces: []
    property int more: 0
    implicitHeight: mode === "none" ? 0 : 30

    Row {
        visible: root.mode !== "none"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppText {
            objectName: "chatSeenByLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.mode === "seen" ? "Seen" : "Seen by"
            font: AppTypography.body(11)
            color: AppColors.muted
        }
        Repeater {
            model: root.mode === "seenBy" ? root.faces : []
            CircleFace {
                required property var modelData
                objectName: "chatSeenByFace"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                diameter: 18
                image: modelData.image
                letter: modelData.letter
            }
        }
        AppText {
            objectName: "chatSeenByMore"
            visible: root.mode === "seenBy" && root.more > 0
            anchors.verticalCenter: parent.verticalCenter
            text: "+" + root.more
            font: AppTypography.body(11, { weight: 600 })
            color: AppColors.muted
        }
    }
}
