import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The open pop-up menu: a see-through barrier over the window and the frosted panel beside the
// anchor. A row tap closes it with that row's value; a tap outside or Esc closes it with none.
FocusScope {
    id: root
    anchors.fill: parent

    property rect anchorRect
    property var items: []
    property var selected: undefined
    property var icons: undefined
    property var badges: undefined
    property QtObject badgeListenable: null
    property bool roomy: false
    // Once, with the chosen value or undefined when dismissed.
    signal closed(var value)

    property bool closing: false
    readonly property var placement: LiquidMenu.place(anchorRect, width, height)
    readonly property Item panel: panel
    property Item restoreFocus: null

    function valueOf(item) { return Array.isArray(item) ? String(item[0]) : String(item.value) }
    function labelOf(item) { return Array.isArray(item) ? String(item[1]) : String(item.label) }

    function close(value) {
        if (closing)
            return
        closing = true
        if (restoreFocus)
            restoreFocus.forceActiveFocus()
        root.closed(value)
        if (Motion.animationsOff)
            root.destroy()
        else
            closeAnimation.start()
    }
    function dismiss() { close(undefined) }

    Component.onCompleted: {
        restoreFocus = Window.activeFocusItem
        forceActiveFocus()
        if (!Motion.animationsOff)
            openAnimation.start()
    }
    Keys.onEscapePressed: dismiss()

    ChangeRelay {
        id: relay
        source: root.badgeListenable
    }

    MouseArea {
        id: barrier
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.dismiss()
        onWheel: (wheel) => wheel.accepted = true
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss menu"
    }

    readonly property real widestRow: {
        let w = 0
        for (let i = 0; i < rows.count; ++i) {
            const r = rows.itemAt(i)
            if (r)
                w = Math.max(w, r.implicitWidth)
        }
        return w
    }
    readonly property real panelWidth: Math.min(Math.max(widestRow + 10, placement.minWidth), placement.maxWidth)
    readonly property real panelHeight: Math.min(column.implicitHeight + 10, placement.maxHeight)
    readonly property rect panelRect: LiquidMenu.panelRect(placement, panelWidth, panelHeight, width, height)

    Item {
        id: panelFrame
        x: root.panelRect.x
        y: root.panelRect.y
        width: root.panelRect.width
        height: root.panelRect.height
        opacity: Motion.animationsOff ? 1 : 0
        scale: Motion.animationsOff ? 1 : 0.95
        transformOrigin: root.placement.below
                         ? (root.placement.rightAligned ? Item.TopRight : Item.TopLeft)
                         : (root.placement.rightAligned ? Item.BottomRight : Item.BottomLeft)

        BoxShadow {
            target: panel
            cornerRadius: 11
            shadowColor: "#99000000"
            offsetY: 16
            blurRadius: 44
            spread: -14
        }
        BoxShadow {
            target: panel
            cornerRadius: 11
            shadowColor: "#66000000"
            offsetY: 4
            blurRadius: 12
            spread: -6
        }
        Item {
            id: panel
            objectName: "liquidMenuPanel"
            width: parent.width
            height: parent.height

            MouseArea {
                // Taps between rows stay inside the panel.
                anchors.fill: parent
            }
            BackdropBlur {
                anchors.fill: parent
                radius: 11
                deviation: 3
                layerZ: root.z
                sceneRect: root.panelRect
            }
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: Qt.rgba(50 / 255, 50 / 255, 53 / 255, 0.72)
            }
            Rectangle {
                anchors.fill: parent
                radius: 11
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0x14 / 255) }
                    GradientStop { position: 0.22; color: Qt.rgba(1, 1, 1, 0x05 / 255) }
                    GradientStop { position: 0.55; color: Qt.rgba(1, 1, 1, 0) }
                }
            }
            Flickable {
                id: scroller
                x: 5
                y: 5
                width: parent.width - 10
                height: parent.height - 10
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: column
                    width: scroller.width
                    Repeater {
                        id: rows
                        model: root.items
                        LiquidMenuRow {
                            required property var modelData
                            readonly property string value: root.valueOf(modelData)
                            width: column.width
                            label: root.labelOf(modelData)
                            roomy: root.roomy
                            glyph: root.icons && root.icons[value] !== undefined ? root.icons[value] : null
                            selected: root.selected !== undefined && root.selected !== null
                                      && String(root.selected) === value
                            badge: root.badges && typeof root.badges[value] === "function" ? root.badges[value] : null
                            badgeRevision: relay.revision
                            onChosen: root.close(value)
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: "transparent"
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.12)
            }
        }
    }

    ParallelAnimation {
        id: openAnimation
        NumberAnimation { target: panelFrame; property: "opacity"; from: 0; to: 1; duration: 140; easing.type: Easing.Linear }
        NumberAnimation { target: panelFrame; property: "scale"; from: 0.95; to: 1; duration: 140; easing.type: Easing.OutCubic }
    }
    SequentialAnimation {
        id: closeAnimation
        ParallelAnimation {
            NumberAnimation { target: panelFrame; property: "opacity"; to: 0; duration: 140; easing.type: Easing.Linear }
            NumberAnimation { target: panelFrame; property: "scale"; to: 0.95; duration: 140; easing.type: Easing.InCubic }
        }
        ScriptAction { script: root.destroy() }
    }
}
