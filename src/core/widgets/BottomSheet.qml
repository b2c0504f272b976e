import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets

// A modal sheet on the window's bottom edge, centred and at most `maxWidth` wide. It rises a
// little into place while it and its dimmed barrier fade in, and closes on Esc, a press on the
// barrier, or a downward drag of more than a quarter of its height (from its grab strip, or from
// anywhere with `dragAnywhere`). Below the strip comes a header row (a `title` with a close
// button, or the sheet's own `headerRow`), and below that what the sheet holds. The sheet is as
// tall as its header and `bodyHeight`, up to `heightFraction` of the window (0.85 unless the
// sheet says otherwise).
Popup {
    id: sheet
    // What the sheet answers; the navigator reads it when the sheet closes.
    property var result: undefined
    // The header row's text, beside a close button; `headerRow`, when set, is the row instead.
    property string title
    property Component headerRow: null
    // The close button's glyph, in the icon set's form.
    property var closeIcon: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    property real maxWidth: 560
    property real heightFraction: 0.85
    // The natural height of what the sheet holds, below its header.
    property real bodyHeight: 0
    readonly property real headerHeight: header.height
    property real barrierOpacity: 0.55
    property bool dragAnywhere: false
    // No: only Esc and the sheet's own buttons close it; the barrier and drags do nothing, and
    // the grab strip is not drawn.
    property bool dismissible: true
    // A page pushed over the sheet hides it and takes input, while the sheet stays open below.
    property bool covered: false
    property string handleName: "grabHandle"
    // The header's close button was tapped; the sheet closes right after.
    signal closeTapped()
    default property alias bodyData: bodyArea.data

    readonly property int enterMs: Motion.animationsOff ? 0 : 250
    readonly property int exitMs: Motion.animationsOff ? 0 : 200
    // How far below its place the sheet starts its rise and ends its fall.
    readonly property real riseDistance: 32
    // A frame shows an animation's start value: begun from nothing, the first frame after opening
    // would show an empty barrier. The entrance starts where it would be a frame's step in.
    readonly property real firstStep: enterMs > 0 ? 1 - Math.pow(1 - Math.min(1, 16 / enterMs), 3) : 1
    // 0 while hidden, 1 when shown: the sheet's and the barrier's opacity, and its rise.
    property real shown: 1
    readonly property real dragOffset: stripDrag.active ? Math.max(0, stripDrag.translation.y)
                                     : panelDrag.active ? Math.max(0, panelDrag.translation.y) : 0

    function dragEnded(distance) {
        if (distance > height / 4)
            close()
    }

    // The item that had the keyboard before the sheet rose, and its window. A closing Popup
    // leaves the keyboard on the window's root item, where no key does anything.
    property Item restoreFocus: null
    property QtObject restoreWindow: null
    onAboutToShow: {
        restoreWindow = panel.Window.window
        restoreFocus = restoreWindow ? restoreWindow.activeFocusItem : null
    }
    // Given back only while nothing else has taken the keyboard and the item can still take it.
    onClosed: {
        const item = restoreFocus
        const window = restoreWindow
        restoreFocus = null
        restoreWindow = null
        if (!item || !window || !item.visible || !item.enabled)
            return
        if (window.activeFocusItem === null || window.activeFocusItem === window.contentItem)
            item.forceActiveFocus()
    }

    modal: !covered
    dim: !covered
    focus: true
    padding: 0
    closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
    width: parent ? Math.min(parent.width, maxWidth) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: parent ? Math.min(parent.height * heightFraction, headerHeight + bodyHeight) : 0

    // The popup sets the barrier's own opacity when it opens and closes: the fade is in its colour.
    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", sheet.barrierOpacity * sheet.shown) }
    background: Item {}

    opacity: shown
    enter: Transition {
        NumberAnimation { property: "shown"; from: sheet.firstStep; to: 1; duration: sheet.enterMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "shown"; to: 0; duration: sheet.exitMs; easing.type: Easing.InCubic }
    }

    Component {
        id: titleRow
        Item {
            height: 44
            AppText {
                x: 20
                width: parent.width - 20 - 56
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.title
                font: AppTypography.head(18, { weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Tactile {
                objectName: "closeSheet"
                Accessible.name: "Close"
                Accessible.role: Accessible.Button
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                focusRadius: 18
                onTap: {
                    sheet.closeTapped()
                    sheet.close()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: AppColors.control
                    AppIcon { anchors.centerIn: parent; icon: sheet.closeIcon; size: 16 }
                }
            }
        }
    }

    contentItem: Item {
        id: panel
        clip: true
        visible: !sheet.covered
        transform: Translate { y: (1 - sheet.shown) * sheet.riseDistance + sheet.dragOffset }

        DragHandler {
            id: panelDrag
            enabled: sheet.dragAnywhere && sheet.dismissible
            target: null
            xAxis.enabled: false
            onActiveChanged: if (!active) sheet.dragEnded(translation.y)
        }

        // Only the top corners are round: the box reaches past the bottom edge.
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 24
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.border
        }

        Column {
            id: header
            width: parent.width

            Item {
                width: parent.width
                height: 24
                DragHandler {
                    id: stripDrag
                    enabled: !sheet.dragAnywhere && sheet.dismissible
                    target: null
                    xAxis.enabled: false
                    onActiveChanged: if (!active) sheet.dragEnded(translation.y)
                }
                Rectangle {
                    objectName: sheet.handleName
                    visible: sheet.dismissible
                    anchors.centerIn: parent
                    width: 38
                    height: 4
                    radius: 2
                    color: AppColors.border
                }
            }
            Loader {
                width: parent.width
                active: sheet.headerRow !== null || sheet.title.length > 0
                sourceComponent: sheet.headerRow ?? titleRow
            }
        }

        Item {
            id: bodyArea
            y: header.height
            width: parent.width
            height: parent.height - y
        }
    }
}
