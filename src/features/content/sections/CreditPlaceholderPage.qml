import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// Stands in for the person and studio pages until they land: it names whom it was opened for.
Rectangle {
    id: root
    property string kind
    property string name
    property string photo
    color: AppColors.bg

    Column {
        anchors.centerIn: parent
        spacing: 8
        AppText {
            objectName: "creditPageKind"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.kind
            font: AppTypography.body(13)
            color: AppColors.muted
        }
        AppText {
            objectName: "creditPageName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.name
            font: AppTypography.head(28, { weight: 600 })
        }
    }
}
