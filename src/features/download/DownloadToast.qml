import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The toast of started and finished downloads: 92 above the bottom of the window, centred, at
// most 520 wide. It shows what its feedback says and tells it when it has finished hiding.
Item {
    id: root
    objectName: "downloadToast"
    anchors.fill: parent
    // The DownloadFeedback that placed it.
    required property QtObject feedback
    readonly property bool showing: feedback ? feedback.showing : false
    readonly property Item card: card

    // 0 hidden, 1 shown; the hide runs the same way back.
    property real shown: 0

    onShowingChanged: play()
    Component.onCompleted: play()

    function play() {
        if (showing) {
            hide.stop()
            if (Motion.animationsOff) {
                shown = 1
            } else {
                show.from = shown
                show.restart()
            }
        } else {
            show.stop()
            if (Motion.animationsOff) {
                shown = 0
                feedback.hidden()
            } else {
                hide.from = shown
                hide.restart()
            }
        }
    }

    NumberAnimation {
        id: show
        target: root
        property: "shown"
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: hide
        target: root
        property: "shown"
        to: 0
        duration: 160
        easing.type: Easing.InCubic
        onFinished: root.feedback.hidden()
    }

    Item {
        id: frame
        visible: root.shown > 0
        opacity: root.shown
        width: Math.min(520, root.width - 32)
        height: card.height
        x: (root.width - width) / 2
        y: root.height - 92 - height + (1 - root.shown) * 16

        BoxShadow {
            target: card
            cornerRadius: 16
            shadowColor: "#59000000"
            offsetY: 10
            blurRadius: 28
        }
        Rectangle {
            id: card
            objectName: "downloadToastCard"
            width: parent.width
            height: row.height + 24
            radius: 16
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.alpha(AppColors.border, 0.7)

            Accessible.role: Accessible.Button
            Accessible.name: root.feedback ? root.feedback.title + ". " + root.feedback.detail : ""
            Accessible.onPressAction: root.feedback.followed()

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.feedback.followed()
            }

            Item {
                id: row
                x: 12
                y: 12
                width: parent.width - 24
                height: Math.max(disc.height, texts.implicitHeight)

                Rectangle {
                    id: disc
                    width: 34
                    height: 34
                    radius: 17
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppColors.accent
                    AppIcon {
                        anchors.centerIn: parent
                        icon: Icons.downloadTray
                        size: 16
                        color: AppColors.primaryFg
                        strokeWidth: 2.0
                    }
                }
                Column {
                    id: texts
                    x: disc.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - x - 8 - chevron.width
                    spacing: 2
                    AppText {
                        objectName: "downloadToastTitle"
                        width: parent.width
                        text: root.feedback ? root.feedback.title : ""
                        font: AppTypography.head(13.5, { weight: 600, letterSpacing: -0.2 })
                        color: AppColors.fg
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    AppText {
                        objectName: "downloadToastDetail"
                        width: parent.width
                        visible: text.length > 0
                        text: root.feedback ? root.feedback.detail : ""
                        font: AppTypography.prose(11.5)
                        lineHeightFactor: 1.35
                        color: AppColors.muted
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                AppIcon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: Icons.chevronRight
                    size: 16
                    color: AppColors.muted
                }
            }
        }
    }
}
