import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The banner while the installer downloads in the background: a slim row with the progress;
// a tap brings the card back.
Tactile {
    id: root
    objectName: "updateStrip"
    property bool determinate: false
    property real value: 0
    property string percent
    property string label

    implicitHeight: 44
    height: 44
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Item {
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            // The track, then the share done; without a share, the spinner over the track.
            SpinnerArc {
                objectName: "updateStripTrack"
                anchors.fill: parent
                color: AppColors.border
                strokeWidth: 2
                startAngle: 0
                spanAngle: 360
            }
            SpinnerArc {
                objectName: "updateStripArc"
                anchors.fill: parent
                visible: root.determinate
                color: AppColors.accent
                strokeWidth: 2
                startAngle: 0
                spanAngle: 360 * Math.max(0, Math.min(1, root.value))
            }
            Spinner {
                anchors.fill: parent
                size: 14
                visible: !root.determinate
                color: AppColors.accent
            }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - (percentText.visible ? percentText.implicitWidth + 10 : 0)
            text: "Downloading update"
            font: AppTypography.body(12)
            color: AppColors.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppText {
            id: percentText
            objectName: "updateStripPercent"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.percent.length > 0
            text: root.percent
            font: AppTypography.body(12, { weight: 600 })
            color: AppColors.fg
        }
    }
}
