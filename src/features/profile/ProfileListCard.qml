import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Widgets

// A public list as a card: a collage of up to four posters over the name, the owner and the
// number of titles.
Tactile {
    id: root
    objectName: "profileListCard"
    property var list

    pressedScale: 0.97
    focusRadius: 16
    Accessible.name: list.name

    Rectangle {
        width: root.width
        height: root.height
        radius: 16
        color: AppColors.bg
        border.width: 1
        border.color: AppColors.border

        Row {
            id: collage
            x: 10
            y: 10
            width: parent.width - 20
            height: parent.height - 20 - 92
            spacing: 6
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    width: (collage.width - 18) / 4
                    height: collage.height
                    radius: 8
                    color: AppColors.placeholder
                    RoundedImage {
                        anchors.fill: parent
                        radius: 8
                        url: index < root.list.previewPosters.length ? root.list.previewPosters[index] : ""
                    }
                }
            }
        }
        Column {
            anchors.top: collage.bottom
            anchors.topMargin: 10
            x: 12
            width: parent.width - 24
            spacing: 4
            AppText {
                width: parent.width
                text: root.list.name
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.head(16, { weight: 600 })
            }
            AppText {
                width: parent.width
                text: root.list.description
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.prose(12.5)
                color: AppColors.muted
            }
            AppText {
                width: parent.width
                text: root.list.ownerName + " · " + root.list.itemCount + (root.list.itemCount === 1 ? " title" : " titles")
                      + (root.list.editedLabel.length > 0 ? " · " + root.list.editedLabel : "")
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.body(11.5)
                color: AppColors.muted
            }
        }
    }
}
