import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// "How it's rated": a sideways-scrolling row of rating cards and the mean and voter summary.
// Nothing at all without sources.
Column {
    id: root
    // [{name, logo, score, scale, extra, colour, votes}] in display order
    property var sources: []
    // The mean on the ten-point scale with one decimal, or null.
    property var meanRating: null
    property var voters: null
    readonly property string summary: RatingsText.summaryLine(meanRating, voters)

    visible: sources.length > 0
    height: visible ? implicitHeight : 0
    spacing: 14

    AppText {
        objectName: "ratingsHeading"
        text: "How it's rated".toUpperCase()
        font: AppTypography.body(12, { weight: 600, letterSpacing: 1.2 })
        color: AppColors.muted
    }
    Flickable {
        objectName: "ratingsRow"
        width: root.width
        height: cards.height
        contentWidth: cards.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: cards
            spacing: 12
            Repeater {
                model: root.sources
                delegate: RatingCard {
                    required property var modelData
                    source: modelData
                }
            }
        }
    }
    AppText {
        objectName: "ratingsSummary"
        width: root.width
        visible: root.summary.length > 0
        text: root.summary
        font: AppTypography.body(13)
        color: AppColors.muted
        wrapMode: Text.Wrap
    }
}
