import QtQuick
import Quintaro.Theme
import Quintaro.Navigation

// What a view of a part that has not landed yet shows: its name, centred, and, when it was pushed
// as a page, a way back.
Item {
    id: root
    property string name
    // A line under the name: what the page was opened for.
    property string detail
    property bool pushed: false

    Tactile {
        objectName: "placeholderBack"
        visible: root.pushed
        x: 16
        y: 12
        width: 96
        height: 40
        pressedScale: 0.96
        Accessible.role: Accessible.Button
        Accessible.name: "Back"
        onTap: {
            const navigator = Navigators.of(root)
            if (navigator)
                navigator.maybePop()
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            AppText {
                anchors.centerIn: parent
                text: "Back"
                font: AppTypography.body(13.5, { weight: 600 })
            }
        }
    }

    Column {
        anchors.centerIn: parent
        // Centred in what the floating dock leaves free.
        anchors.verticalCenterOffset: -DockMetrics.clearance / 2
        width: Math.min(implicitWidth, root.width - 32)
        spacing: 8
        AppText {
            objectName: "placeholderName"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 32)
            horizontalAlignment: Text.AlignHCenter
            text: root.name
            font: AppTypography.head(22)
            color: AppColors.fg
            elide: Text.ElideRight
        }
        AppText {
            objectName: "placeholderDetail"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.detail.length > 0
            width: Math.min(implicitWidth, root.width - 32)
            horizontalAlignment: Text.AlignHCenter
            text: root.detail
            font: AppTypography.body(14)
            color: AppColors.muted
            elide: Text.ElideRight
        }
    }
}
