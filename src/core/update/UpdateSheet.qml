import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Update

// The update card in a modal bottom sheet whose height follows the card. It closes when the
// card is done, on Esc, on a press outside, or when dragged down by more than a quarter of its
// height.
Popup {
    id: sheet
    objectName: "updateSheet"
    property var info
    readonly property int enterMs: Motion.animationsOff ? 0 : 250
    readonly property int exitMs: Motion.animationsOff ? 0 : 200
    // 1 while off screen below, 0 when shown.
    property real slide: 0
    readonly property real dragOffset: drag.active ? Math.max(0, drag.translation.y) : 0

    modal: true
    dim: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    implicitHeight: body.implicitHeight

    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", 0.55) }
    background: Item {}

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: sheet.enterMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: sheet.exitMs; easing.type: Easing.InCubic }
    }

    contentItem: Item {
        id: body
        implicitHeight: column.implicitHeight
        clip: true
        transform: Translate { y: sheet.slide * sheet.height + sheet.dragOffset }

        // Only the top corners are round: the box reaches past the bottom edge.
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 24
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.border
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (!active && translation.y > sheet.height / 4)
                    sheet.close()
            }
        }

        Column {
            id: column
            width: parent.width

            Item { width: 1; height: 10 }
            Rectangle {
                objectName: "updateSheetHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 38
                height: 4
                radius: 2
                color: AppColors.border
            }
            Item { width: 1; height: 18 }
            UpdateCard {
                x: 20
                width: parent.width - 40
                info: sheet.info
                inBanner: false
                onClosed: sheet.close()
            }
            Item { width: 1; height: 24 }
        }
    }
}
