import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation

// The row at the top of a pushed collection page: a round back button and "Back". It closes the
// page when the page can be closed.
Item {
    id: root
    objectName: "backRow"
    implicitHeight: 12 + 40
    width: parent ? parent.width : implicitWidth

    Tactile {
        objectName: "backRowButton"
        x: 16
        y: 12
        width: row.implicitWidth + 16
        height: 40
        focusRadius: 20
        Accessible.name: "Back"
        onTap: {
            const navigator = Navigators.of(root)
            if (navigator && navigator.canPop)
                navigator.maybePop()
        }
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                width: 40
                height: 40
                radius: 20
                color: AppColors.control
                border.width: 1
                border.color: AppColors.border
                AppIcon {
                    anchors.centerIn: parent
                    size: 20
                    icon: [["path", { d: "M15 6C15 6 9 10.4189 9 12C9 13.5812 15 18 15 18", strokeWidth: "1.8",
                                      strokeLinecap: "round", strokeLinejoin: "round" }]]
                    color: AppColors.fg
                }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Back"
                font: AppTypography.body(14, { weight: 600 })
                color: AppColors.fg
            }
        }
    }
}
