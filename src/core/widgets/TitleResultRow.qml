import QtQuick
import Quintaro.Images
import Quintaro.Theme
import Quintaro.Widgets

// A catalogue title in a result list: a 38 × 57 poster (the placeholder colour while it loads,
// when it fails and without one), the title on one line and the meta line under it, with the
// rating after it when there is one. What stands at the row's right end (a button) is the
// caller's child; `trailingWidth` keeps the texts clear of it.
Item {
    id: root
    property string title
    property string posterUrl
    property string meta
    property string rating
    property real trailingWidth: 0
    // The star before the rating, in the icon set's form.
    readonly property var star: [
        ["path", { d: "M12 3.5L14.6 8.8L20.4 9.6L16.2 13.7L17.2 19.5L12 16.8L6.8 19.5L7.8 13.7L3.6 9.6L9.4 8.8L12 3.5Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    height: 73

    Rectangle {
        id: poster
        objectName: "titleResultPoster"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 57
        radius: 6
        color: AppColors.placeholder
        clip: true
        NetImage {
            anchors.fill: parent
            visible: root.posterUrl.length > 0 && status === Image.Ready
            url: root.posterUrl
        }
    }
    Column {
        anchors.left: poster.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 20 + (root.trailingWidth > 0 ? root.trailingWidth + 12 : 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        AppText {
            objectName: "titleResultTitle"
            width: parent.width
            text: root.title
            font: AppTypography.body(14.5, { weight: 600 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            width: parent.width
            spacing: 8
            AppText {
                objectName: "titleResultMeta"
                width: Math.min(implicitWidth, parent.width - (ratingRow.visible ? ratingRow.width + 8 : 0))
                text: root.meta
                font: AppTypography.body(12.5)
                color: AppColors.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                id: ratingRow
                visible: root.rating.length > 0
                spacing: 3
                AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: root.star; size: 12; color: AppColors.brand }
                AppText {
                    text: root.rating
                    font: AppTypography.body(12.5, { weight: 600 })
                    color: AppColors.muted
                }
            }
        }
    }
}
