import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images

// One episode on a guide rail: a 16:9 still with a play disc and the viewer's progress, then the
// number and title and a runtime or size line.
Tactile {
    id: root
    property int index: 0
    property string title
    property string subtitle
    property string imageUrl
    property real progress: -1
    property bool locked: false
    property bool busy: false
    readonly property string mark: GuideGeometry.progressMark(progress)
    readonly property bool pointerOver: hover.hovered

    objectName: "episodeGuideCard"
    width: 264
    implicitWidth: 264
    implicitHeight: column.implicitHeight
    pressedScale: 0.98
    focusRadius: 10
    Accessible.name: (index + 1) + ". " + title

    HoverHandler { id: hover }

    Column {
        id: column
        width: 264
        Rectangle {
            id: thumb
            objectName: "cardThumb"
            width: 264
            height: 148.5
            radius: 10
            color: AppColors.placeholder
            clip: true
            NetImage {
                id: still
                objectName: "cardStill"
                anchors.fill: parent
                visible: root.imageUrl.length > 0
                url: root.imageUrl
                paintedWidth: 264
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 180 } }
            }
            Rectangle {
                objectName: "cardPlayDisc"
                visible: !root.locked
                anchors.centerIn: parent
                width: 36
                height: 36
                radius: 18
                color: Qt.rgba(0, 0, 0, 0.3)
                border.width: 2
                border.color: "white"
                AppIcon {
                    visible: !root.busy
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 2
                    icon: GuideIcons.play
                    size: 16
                    strokeWidth: 2.6
                    color: "white"
                }
                Spinner {
                    objectName: "cardSpinner"
                    visible: root.busy
                    anchors.centerIn: parent
                    size: 20
                    strokeWidth: 2
                    color: "white"
                }
            }
            Rectangle {
                objectName: "cardWatched"
                visible: root.mark === "eye"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: 26
                height: 26
                radius: 13
                color: Qt.rgba(0, 0, 0, 0.55)
                AppIcon {
                    anchors.centerIn: parent
                    icon: GuideIcons.eye
                    size: 16
                    color: "white"
                }
            }
            Rectangle {
                objectName: "cardProgress"
                visible: root.mark === "bar"
                anchors.bottom: parent.bottom
                width: GuideGeometry.progressBarWidth(root.progress, thumb.width)
                height: 3
                color: AppColors.accent
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 2
                border.color: AppColors.alpha(AppColors.fg, 0.55)
                opacity: root.pointerOver ? 1 : 0
                Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 160 } }
            }
        }
        Item { width: 1; height: 8 }
        AppText {
            objectName: "cardTitle"
            width: 264
            text: (root.index + 1) + ". " + root.title
            font: AppTypography.body(14, { weight: 500 })
            lineHeightFactor: 1.3
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item { width: 1; height: 3; visible: root.subtitle.length > 0 }
        AppText {
            objectName: "cardSubtitle"
            visible: root.subtitle.length > 0
            width: 264
            text: root.subtitle
            color: AppColors.muted
            font: AppTypography.body(12)
            lineHeightFactor: 1.3
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
