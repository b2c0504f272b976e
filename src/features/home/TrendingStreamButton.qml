import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The carousel's white "Stream" pill. It shows a spinner until the stream launcher settles and
// starts nothing more while it does.
Tactile {
    id: root
    objectName: "heroStream"
    property alias contentId: launcher.contentId
    property alias title: launcher.title
    // The backdrop, else the poster.
    property alias image: launcher.posterUrl
    readonly property bool busy: launcher.busy

    implicitWidth: row.implicitWidth + 44
    implicitHeight: 44
    width: implicitWidth
    height: 44
    focusRadius: 22
    Accessible.name: "Stream"
    onTap: launcher.play()

    PosterActionsController {
        id: launcher
        view: root
    }
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "white"
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            SolidIcon {
                visible: !root.busy
                icon: Icons.solidPlay
                size: 18
                color: AppColors.bg
            }
            Spinner {
                objectName: "heroStreamSpinner"
                visible: root.busy
                anchors.centerIn: parent
                size: 14
                strokeWidth: 2
                color: AppColors.bg
            }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Stream"
            font: AppTypography.body(14, { weight: 600 })
            color: AppColors.bg
        }
    }
}
