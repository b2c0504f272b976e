import QtQuick
import Quintaro.Theme

// The narrow layout's header until its own part arrives: the wordmark.
Item {
    objectName: "homeHeader"
    implicitHeight: 58
    AppText {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "Quintaro"
        font: AppTypography.head(22, { weight: 700 })
    }
}
