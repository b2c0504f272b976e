import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Home

// One card of the continue-watching rail: the still with the time left and the progress along
// its bottom edge, the title line under it. A tap resumes; a long press or a secondary click
// removes.
Tactile {
    id: root
    property string title
    property real progress: 0
    property string remainingLabel
    property string image
    property real cardWidth: 248
    // The still is asked of the image service, and decoded, at the card's physical width.
    readonly property int pixelWidth: Math.round(cardWidth * Screen.devicePixelRatio)

    objectName: "continueCard"
    width: cardWidth
    height: frame.height + 8 + titleText.implicitHeight
    focusRadius: 16
    Accessible.name: title

    Item {
        implicitWidth: root.cardWidth
        implicitHeight: root.height
        Rectangle {
            id: frame
            width: root.cardWidth
            height: root.cardWidth * 9 / 16
            radius: 16
            color: AppColors.placeholder
            clip: true
            RoundedImage {
                id: still
                anchors.fill: parent
                radius: 16
                url: RailMath.sizedImage(root.image, root.pixelWidth)
                exactWidth: root.pixelWidth
                opacity: ready ? 1 : 0
                Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 200 } }
            }
            AppIcon {
                objectName: "continueBroken"
                anchors.centerIn: parent
                visible: still.failed
                icon: Icons.imageFrame
                size: 24
                color: AppColors.muted
            }
            Rectangle {
                objectName: "continueRemaining"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                // An empty label leaves the margins alone: a small box, not one a line high.
                readonly property bool empty: root.remainingLabel.length === 0
                width: (empty ? 0 : remaining.implicitWidth) + 16
                height: (empty ? 0 : remaining.implicitHeight) + 8
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.72)
                AppText {
                    id: remaining
                    anchors.centerIn: parent
                    text: root.remainingLabel
                    color: "white"
                    font: AppTypography.body(12, { weight: 500 })
                }
            }
            Item {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 4
                Rectangle { anchors.fill: parent; color: Qt.rgba(1, 1, 1, 0.28) }
                Rectangle {
                    objectName: "continueProgress"
                    width: parent.width * Math.max(0, Math.min(1, root.progress))
                    height: parent.height
                    color: "#E00006"
                }
            }
        }
        AppText {
            id: titleText
            y: frame.height + 8
            width: root.cardWidth
            text: root.title
            color: "white"
            font: AppTypography.head(14, { letterSpacing: 0 })
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
