import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// One service's score: the score, its scale and note on one baseline; the brand mark and name;
// the vote count when there is one.
Rectangle {
    id: root
    // {name, logo, score, scale, extra, colour, votes}
    property var source

    width: 170
    height: column.implicitHeight + 28
    radius: 16
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8
        Item {
            width: parent.width
            height: score.implicitHeight
            clip: true
            AppText {
                id: score
                objectName: "ratingScore"
                text: root.source.score
                font: AppTypography.head(26, { weight: 700 })
                color: root.source.colour
            }
            AppText {
                id: scale
                anchors.baseline: score.baseline
                anchors.left: score.right
                anchors.leftMargin: 2
                text: root.source.scale
                font: AppTypography.body(13, { weight: 600 })
                color: AppColors.muted
            }
            AppText {
                anchors.baseline: score.baseline
                anchors.left: scale.right
                anchors.leftMargin: 6
                visible: root.source.extra !== undefined && root.source.extra !== null
                text: visible ? root.source.extra : ""
                font: AppTypography.body(11)
                color: AppColors.muted
                maximumLineCount: 1
                elide: Text.ElideNone
            }
        }
        Row {
            width: parent.width
            spacing: 6
            BrandMark {
                anchors.verticalCenter: parent.verticalCenter
                logo: root.source.logo
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: root.source.name.toUpperCase()
                font: AppTypography.body(11, { weight: 600, letterSpacing: 0.8 })
                color: AppColors.fg
                elide: Text.ElideRight
            }
        }
        AppText {
            objectName: "ratingVotes"
            visible: root.source.votes !== undefined && root.source.votes !== null
            text: RatingsText.votesLine(root.source.votes)
            font: AppTypography.body(12)
            color: AppColors.muted
        }
    }
}
