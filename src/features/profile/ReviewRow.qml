import QtQuick
import Quintaro.Profile
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets

// One review on a profile: the poster when there is one, then the title and type, the stars, up
// to three lines of the text and the score and date.
Tactile {
    id: root
    objectName: "reviewRow"
    property var review

    pressedScale: 0.99
    focusRadius: 12
    width: parent ? parent.width : implicitWidth
    height: Math.max(posterBox.visible ? 54 : 0, column.implicitHeight)
    Accessible.name: review.title

    Rectangle {
        id: posterBox
        visible: root.review.posterUrl.length > 0
        width: 38
        height: 54
        radius: 6
        color: AppColors.placeholder
        RoundedImage {
            anchors.fill: parent
            radius: 6
            url: root.review.posterUrl
            paintedWidth: 38
        }
    }

    Column {
        id: column
        x: posterBox.visible ? 38 + 12 : 0
        width: root.width - x
        spacing: 4

        Row {
            width: parent.width
            spacing: 6
            AppText {
                id: titleText
                objectName: "reviewTitle"
                width: Math.min(implicitWidth, parent.width - (typeText.visible ? typeText.implicitWidth + 6 : 0))
                text: root.review.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.body(14, { weight: 600 })
            }
            AppText {
                id: typeText
                visible: root.review.typeLabel.length > 0
                anchors.baseline: titleText.baseline
                text: root.review.typeLabel
                font: AppTypography.body(11.5)
                color: AppColors.muted
            }
        }
        ReviewStars {
            visible: root.review.hasRating
            states: root.review.stars
        }
        AppText {
            objectName: "reviewBody"
            visible: root.review.body.length > 0
            width: parent.width
            text: root.review.body
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: AppTypography.prose(13)
            color: AppColors.alpha(AppColors.fg, 0.85)
        }
        Row {
            spacing: 8
            height: 16
            Row {
                visible: root.review.score.length > 0
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter
                AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: ProfileIcons.chevronUp; size: 12; color: AppColors.muted }
                AppText { text: root.review.score; font: AppTypography.body(11.5); color: AppColors.muted }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.review.dateLabel.length > 0
                text: root.review.dateLabel
                font: AppTypography.body(11.5)
                color: AppColors.muted
            }
        }
    }
}
