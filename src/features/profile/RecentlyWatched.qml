import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Widgets

// "Recently watched": a row of 92 px cards, one every 102 px, that scrolls sideways on its own.
ProfileCard {
    id: root
    objectName: "recentlyWatched"
    property var titles: []

    SectionHeading { id: heading; title: "Recently watched" }

    ListView {
        id: row
        objectName: "recentRow"
        anchors.top: heading.bottom
        anchors.topMargin: 12
        width: parent.width
        height: 92 * 22 / 15 + 52
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        spacing: 10
        model: root.titles
        delegate: ContentCard {
            required property var modelData
            cardWidth: 92
            title: modelData.title
            posterUrl: modelData.poster
            contentId: modelData.contentId
            contentType: modelData.contentType
            onTap: PageOpeners.openTitle(root, modelData.contentId, "")
        }
    }
}
