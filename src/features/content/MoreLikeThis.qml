import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home
import Quintaro.Content
import Quintaro.Content.Sections

// "More like this": a wrapping grid of poster cards; a card with an id opens that title's page.
Column {
    id: root
    property bool loaded: false
    property var items: []

    readonly property int columns: DetailLayout.similarColumns(width)
    readonly property real cardWidth: DetailLayout.similarCardWidth(width)

    visible: !loaded || items.length > 0
    spacing: 16

    // Made only while the titles are awaited.
    Loader {
        id: skeleton
        active: !root.loaded
        visible: active
        width: root.width
        sourceComponent: SimilarGridSkeleton {
            width: skeleton.width
        }
    }
    AppText {
        visible: root.loaded
        text: "More like this"
        font: AppTypography.head(17, { weight: 600 })
    }
    Flow {
        objectName: "similarGrid"
        visible: root.loaded
        width: root.width
        spacing: 16
        Repeater {
            model: root.loaded ? root.items : []
            delegate: Item {
                required property var modelData
                width: root.cardWidth
                height: card.implicitHeight + 4
                ContentCard {
                    id: card
                    objectName: "similarCard"
                    cardWidth: root.cardWidth
                    title: modelData.title
                    posterUrl: modelData.posterUrl
                    contentId: modelData.contentId
                    contentType: modelData.contentType
                    ratingLabel: modelData.ratingText
                    year: modelData.year
                    enabled: modelData.contentId > 0
                    onTap: TitleOpener.openContentDetail(card, modelData.contentId, { title: modelData.title })
                }
            }
        }
    }
}
