import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation

// A placeholder franchise page: it records what it was opened with.
Item {
    id: root
    objectName: "FranchiseScreen"
    property string slug
    property string name
    property string description

    Tactile {
        objectName: "franchiseBack"
        x: 16
        y: 12
        width: 96
        height: 40
        onTap: {
            const navigator = Navigators.of(root)
            if (navigator)
                navigator.maybePop()
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            AppText { anchors.centerIn: parent; text: "Back"; font: AppTypography.body(13.5, { weight: 600 }) }
        }
    }
    AppText {
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        text: root.name
        font: AppTypography.head(22)
        elide: Text.ElideRight
    }
}
