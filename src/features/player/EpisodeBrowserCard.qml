import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Player

// One episode of the browser: the still with its play mark and watch progress, the numbered
// title, the download button, the running time or size with the season's audio, and the
// synopsis. In the grid it sits in a frame that brightens under the pointer.
Tactile {
    id: card
    objectName: "episodeCard_" + card.index
    property var model: ({})
    property EpisodeBrowserController controller
    property bool framed: true
    readonly property int index: model.index === undefined ? -1 : model.index
    readonly property bool playing: model.playing === true
    readonly property bool pointerOver: hover.hovered
    signal picked(int index)

    pressedScale: 0.98
    focusRadius: 14
    Accessible.name: model.titleLine || ""
    onTap: card.picked(card.index)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        objectName: "episodeCardFrame"
        anchors.fill: parent
        visible: card.framed
        radius: 14
        color: AppColors.alpha(AppColors.fg, card.pointerOver ? 0.075 : 0.04)
        border.color: AppColors.alpha(AppColors.fg, card.pointerOver ? 0.2 : 0.09)
        border.width: 1
        Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 120 } }
        Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 120 } }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: card.framed ? 12 : 0

        Rectangle {
            id: still
            objectName: "episodeStill"
            width: 138.67
            height: 78
            radius: 8
            color: AppColors.placeholder
            clip: true
            NetImage {
                id: picture
                anchors.fill: parent
                visible: (card.model.still || "") !== ""
                url: card.model.still || ""
                paintedWidth: width
                exactWidth: Math.round(Screen.devicePixelRatio * 138.67)
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 180 } }
            }
            Rectangle {
                objectName: "episodePlayMark"
                visible: !card.playing
                anchors.centerIn: parent
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(0, 0, 0, 0.55)
                border.color: Qt.rgba(1, 1, 1, 0.6)
                AppIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 1
                    size: 14
                    icon: Icons.solidPlay
                    color: "white"
                }
            }
            Rectangle {
                objectName: "episodeProgress"
                visible: card.model.progress !== undefined && card.model.progress >= 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                color: Qt.rgba(1, 1, 1, 0.25)
                Rectangle {
                    height: parent.height
                    width: parent.width * Math.max(0, Math.min(1, card.model.progress || 0))
                    color: "#E5322D"
                }
            }
        }

        Item {
            id: beside
            anchors.left: still.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.top: parent.top
            height: Math.max(still.height, titleText.height + 4 + subText.height)

            AppText {
                id: titleText
                objectName: "episodeTitle"
                anchors.left: parent.left
                anchors.right: download.left
                anchors.rightMargin: 8
                text: card.model.titleLine || ""
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: EpisodeBrowserLook.monoHead(14, 600)
                color: card.playing ? AppColors.accent : "white"
            }
            AppText {
                id: subText
                objectName: "episodeSub"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: titleText.bottom
                anchors.topMargin: 4
                visible: text !== ""
                text: card.model.sub || ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font: EpisodeBrowserLook.monoBody(12)
                color: AppColors.muted
            }

            Tactile {
                id: download
                objectName: "episodeDownload_" + card.index
                anchors.right: parent.right
                anchors.top: parent.top
                width: 32
                height: 32
                focusRadius: 16
                Accessible.name: "Download episode"
                onTap: if (!action.busy && !action.done) action.start(card.controller, card.index)

                EpisodeDownloadAction {
                    id: action
                    view: download
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: AppColors.alpha(AppColors.fg, 0.08)
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !action.busy
                        size: 18
                        icon: action.done ? Icons.check : Icons.downloadLine
                        color: action.done ? AppColors.accent : AppColors.fg
                    }
                    Spinner {
                        anchors.centerIn: parent
                        visible: action.busy
                        size: 16
                        color: AppColors.accent
                    }
                }
            }
        }

        Rectangle {
            id: divider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: beside.bottom
            anchors.topMargin: 10
            height: 1
            color: AppColors.alpha(AppColors.fg, 0.08)
        }
        Flickable {
            objectName: "episodeSynopsis"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: divider.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            visible: (card.model.synopsis || "") !== ""
            clip: true
            contentHeight: synopsis.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            AppText {
                id: synopsis
                width: parent.width
                text: card.model.synopsis || ""
                wrapMode: Text.Wrap
                font: EpisodeBrowserLook.monoBody(12)
                color: AppColors.alpha(AppColors.fg, 0.72)
                lineHeight: 1.3
            }
        }
    }
}
