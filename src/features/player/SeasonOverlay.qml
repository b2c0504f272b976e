import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The seasons of a series over the whole window: the current one large, the others dimmed; a
// tap on an entry closes with its place in the list, a tap anywhere else or the round close
// button closes with none.
FocusScope {
    id: root
    objectName: "seasonOverlay"
    anchors.fill: parent
    z: 1500000
    opacity: 0

    // [{label, current}], in the order the caller passed the seasons.
    property var rows: []
    // How far the list opens scrolled: the current entry's place times the row height.
    property real openingOffset: 0
    readonly property real rowHeight: 62.4
    signal closed(var value)

    property bool closing: false
    property Item restoreFocus: null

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
            fadeOut.start()
    }
    function dismiss() { close(undefined) }

    Component.onCompleted: {
        restoreFocus = Window.activeFocusItem
        forceActiveFocus()
        list.contentY = Math.min(root.openingOffset, Math.max(0, list.contentHeight - list.height))
        if (Motion.animationsOff)
            opacity = 1
        else
            fadeIn.start()
    }
    Keys.onEscapePressed: dismiss()
    // Esc closes this before any window-wide binding (the player's full screen) sees it.
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }

    NumberAnimation { id: fadeIn; target: root; property: "opacity"; to: 1; duration: 200; easing.type: Easing.OutCubic }
    SequentialAnimation {
        id: fadeOut
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 160; easing.type: Easing.InCubic }
        ScriptAction { script: root.destroy() }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.82)
    }
    // The see-through barrier: a tap outside every entry closes without a pick.
    MouseArea {
        objectName: "seasonOverlayBarrier"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.dismiss()
        onWheel: (wheel) => wheel.accepted = true
        Accessible.role: Accessible.Button
        Accessible.name: "Close seasons"
    }

    Flickable {
        id: list
        objectName: "seasonOverlayList"
        anchors.fill: parent
        readonly property real pad: Math.max(0, height / 2 - root.rowHeight)
        contentWidth: width
        contentHeight: pad * 2 + root.rows.length * root.rowHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MouseArea {
            // Taps on the list's empty space close as the barrier does.
            width: list.contentWidth
            height: list.contentHeight
            onClicked: root.dismiss()
        }
        Column {
            y: list.pad
            width: list.width
            Repeater {
                model: root.rows
                Item {
                    id: entry
                    required property var modelData
                    required property int index
                    width: list.width
                    height: root.rowHeight
                    Tactile {
                        objectName: "seasonEntry_" + entry.index
                        anchors.centerIn: parent
                        width: Math.min(label.implicitWidth + 32, list.width - 48)
                        height: root.rowHeight
                        pressedScale: 0.96
                        Accessible.name: entry.modelData.label
                        onTap: root.close(entry.index)
                        AppText {
                            id: label
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: entry.modelData.label
                            font: entry.modelData.current ? AppTypography.head(28, { weight: 700 })
                                                          : AppTypography.body(19)
                            color: entry.modelData.current ? AppColors.fg : AppColors.alpha(AppColors.fg, 0.45)
                        }
                    }
                }
            }
        }
    }

    Tactile {
        objectName: "seasonOverlayClose"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        width: 52
        height: 52
        focusRadius: 26
        Accessible.name: "Close"
        onTap: root.dismiss()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppColors.control
            border.color: AppColors.border
            AppIcon {
                anchors.centerIn: parent
                size: 22
                icon: [["path", { d: "M6 6L18 18M18 6L6 18", strokeWidth: "1.8", strokeLinecap: "round" }]]
            }
        }
    }
}
