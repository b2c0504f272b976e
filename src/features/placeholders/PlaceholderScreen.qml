import QtQuick
import Quintaro.Theme
import Quintaro.Shell

// What a view of a part that has not landed yet shows: its name, centred.
Item {
    id: root
    property string name

    AppText {
        objectName: "placeholderName"
        anchors.centerIn: parent
        // Centred in what the floating dock leaves free.
        anchors.verticalCenterOffset: -DockMetrics.clearance / 2
        width: Math.min(implicitWidth, parent.width - 32)
        horizontalAlignment: Text.AlignHCenter
        text: root.name
        font: AppTypography.head(22)
        color: AppColors.fg
        elide: Text.ElideRight
    }
}
