import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation

// Stands in for a title's detail page until it lands: the title's id and the hint it was opened
// with, and a way back.
Item {
    id: root
    objectName: "ContentDetailScreen"
    property double contentId: 0
    property string title
    property string backdropUrl

    Tactile {
        objectName: "detailBack"
        x: 16
        y: 12
        width: 96
        height: 40
        pressedScale: 0.96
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
        width: Math.min(parent.width - 32, 560)
        spacing: 8
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Title detail"
            font: AppTypography.head(22)
        }
        AppText {
            objectName: "detailTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: root.title.length > 0
            text: root.title
            font: AppTypography.body(15, { weight: 500 })
            wrapMode: Text.Wrap
        }
        AppText {
            objectName: "detailId"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "#" + root.contentId
            font: AppTypography.body(13)
            color: AppColors.muted
        }
    }
}
