import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The message host of a window: shows the snack card of its queue at the bottom, above the
// narrow layout's dock. It covers the window but takes no input except on the card.
Item {
    id: root
    objectName: "quintaroSnackHost"
    anchors.fill: parent
    property alias queue: queue
    readonly property Item card: card

    SnackQueue {
        id: queue
        onPhaseChanged: root.play()
    }

    readonly property color kindColor: queue.kind === AppSnackKind.Success ? AppColors.accent
                                     : queue.kind === AppSnackKind.Error ? AppColors.danger : AppColors.fg
    readonly property var kindIcon: queue.kind === AppSnackKind.Success ? Icons.downloadTray
                                  : queue.kind === AppSnackKind.Error ? Icons.warningTriangle : Icons.infoCircle

    function play() {
        if (queue.phase === SnackQueue.Entering) {
            exit.stop()
            if (Motion.animationsOff) {
                frame.opacity = 1
                frame.lift = 0
                queue.entered()
            } else {
                enter.restart()
            }
        } else if (queue.phase === SnackQueue.Leaving) {
            enter.stop()
            if (Motion.animationsOff) {
                frame.opacity = 0
                queue.left()
            } else {
                exit.restart()
            }
        }
    }

    ParallelAnimation {
        id: enter
        NumberAnimation { target: frame; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: frame; property: "lift"; from: 24; to: 0; duration: 250; easing.type: Easing.OutCubic }
        onFinished: queue.entered()
    }
    NumberAnimation {
        id: exit
        target: frame
        property: "opacity"
        to: 0
        duration: 250
        easing.type: Easing.InCubic
        onFinished: queue.left()
    }

    Item {
        id: frame
        property real lift: 0
        visible: queue.phase !== SnackQueue.Hidden && opacity > 0
        opacity: 0
        x: 16
        width: root.width - 32
        height: card.height
        y: root.height - 92 - height + lift

        BoxShadow {
            target: card
            cornerRadius: 16
            shadowColor: "#59000000"
            offsetY: 10
            blurRadius: 28
        }
        Rectangle {
            id: card
            width: parent.width
            height: row.height + 24
            radius: 16
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.alpha(AppColors.border, 0.7)

            MouseArea {
                anchors.fill: parent
                enabled: queue.tappable
                cursorShape: queue.tappable ? Qt.PointingHandCursor : undefined
                onClicked: queue.tap()
            }

            Item {
                id: row
                x: 12
                y: 12
                width: parent.width - 24
                implicitHeight: Math.max(disc.height, texts.implicitHeight)
                height: implicitHeight

                Rectangle {
                    id: disc
                    width: 34
                    height: 34
                    radius: 17
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppColors.alpha(root.kindColor, 0.15)
                    AppIcon {
                        anchors.centerIn: parent
                        icon: root.kindIcon
                        size: 16
                        color: root.kindColor
                        strokeWidth: 2.0
                    }
                }
                Column {
                    id: texts
                    x: disc.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - x - (queue.tappable ? 8 + chevron.width : 0)
                    spacing: 2
                    AppText {
                        objectName: "snackTitle"
                        width: parent.width
                        text: queue.title
                        font: AppTypography.head(13.5, { weight: 600, letterSpacing: -0.2 })
                        color: AppColors.fg
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    AppText {
                        objectName: "snackDetail"
                        width: parent.width
                        visible: queue.detail.length > 0
                        text: queue.detail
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
                    objectName: "snackChevron"
                    visible: queue.tappable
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
