import QtQuick
import Quintaro.Theme

// A volume level: a speaker over a slim bar that fills from the bottom. With a change handler
// the bar sets the level from where it is pressed or dragged; boxed, the column sits in a dark
// box with the level as a number under the bar.
Item {
    id: column
    property real value: 0
    // A function taking the new level; anything else: display only.
    property var levelHandler
    property bool boxed: false
    readonly property bool settable: typeof levelHandler === "function"
    readonly property real trackHeight: 148
    readonly property real level: Math.max(0, Math.min(1, value))

    implicitWidth: 44
    implicitHeight: content.implicitHeight + (boxed ? 24 : 0)

    readonly property var iconSpeaker: [["path", { d: "M4 9.5H7.5L12 5.5V18.5L7.5 14.5H4Z", strokeWidth: "1.8", strokeLinejoin: "round" }]]
    readonly property var iconWaveNear: [["path", { d: "M15.5 9.5A3.5 3.5 0 0 1 15.5 14.5", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconWaveFar: [["path", { d: "M18 7A7 7 0 0 1 18 17", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconCross: [["path", { d: "M16 9.5L21 14.5M21 9.5L16 14.5", strokeWidth: "1.8", strokeLinecap: "round" }]]

    Rectangle {
        anchors.fill: parent
        visible: column.boxed
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.7)
    }

    Column {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        y: column.boxed ? 12 : 0
        spacing: 10

        AppIcon {
            objectName: "levelSpeaker"
            // 0: crossed (silent), 1: one wave, 2: two waves (loud).
            readonly property int kind: column.value <= 0.001 ? 0 : column.value >= 0.45 ? 2 : 1
            anchors.horizontalCenter: parent.horizontalCenter
            size: 22
            color: "white"
            icon: kind === 0 ? column.iconSpeaker.concat(column.iconCross)
                             : kind === 2 ? column.iconSpeaker.concat(column.iconWaveNear, column.iconWaveFar)
                                          : column.iconSpeaker.concat(column.iconWaveNear)
        }

        // The bar takes every hit on it while the level can be set.
        Item {
            id: track
            objectName: "levelTrack"
            anchors.horizontalCenter: parent.horizontalCenter
            width: column.implicitWidth
            height: column.trackHeight
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 6
                height: parent.height
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.25)
                Rectangle {
                    objectName: "levelFill"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.height * column.level
                    radius: 3
                    color: "white"
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: column.settable
                preventStealing: true
                function levelAt(y) { return Math.max(0, Math.min(1, 1 - y / column.trackHeight)) }
                onPressed: (mouse) => column.levelHandler(levelAt(mouse.y))
                onPositionChanged: (mouse) => { if (pressed) column.levelHandler(levelAt(mouse.y)) }
            }
        }

        AppText {
            objectName: "levelPercent"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: column.boxed
            text: Math.round(column.level * 100)
            font: AppTypography.body(13, { weight: 700 })
            color: "white"
        }
    }
}
