import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The hero's trailer pill: "Play trailer" plays it behind the page; "Trailer on YouTube"
// (external) opens it outside the app.
PressSurface {
    id: root
    property bool external: false
    readonly property string label: external ? "Trailer on YouTube" : "Play trailer"

    implicitHeight: 40
    implicitWidth: row.width + 32
    focusRadius: height / 2
    Accessible.name: label
    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.tap()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppColors.alpha("#000000", 0.5)
        border.width: 1
        border.color: AppColors.alpha("#FFFFFF", 0.2)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: root.external ? HeroIcons.openOutside : Icons.solidPlay
            size: 18
            color: "white"
        }
        AppText {
            objectName: "playTrailerLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTypography.head(14, { weight: 600, letterSpacing: 0 })
            color: "white"
        }
    }
}
