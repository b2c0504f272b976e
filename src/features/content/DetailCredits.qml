import QtQuick
import Quintaro.Content
import Quintaro.Content.Sections

// Directors and actors, and the studios: side by side (12 : 10) on a wide page with room,
// otherwise one above the other.
Item {
    id: root
    property var detail
    property var contentId: 0
    property bool wide: true

    readonly property var directors: DetailParts.directors(detail)
    readonly property var cast: DetailParts.cast(detail)
    readonly property var studios: DetailParts.studios(detail)
    readonly property bool sideBySide: DetailLayout.creditsSideBySide(wide, studios.length > 0, width)
    readonly property real gap: 32

    implicitHeight: sideBySide ? Math.max(people.height, studioColumn.height)
                               : people.height + (studios.length > 0 && people.height > 0 ? gap : 0) + studioColumn.height

    Column {
        id: people
        width: root.sideBySide ? (root.width - root.gap) * 12 / 22 : root.width
        spacing: 32
        DetailSection {
            objectName: "directorsSection"
            visible: root.directors.length > 0
            width: parent.width
            title: root.directors.length === 1 ? "Director" : "Directors"
            PersonGrid {
                width: parent.width
                people: root.directors
                heroScope: "credits/" + root.contentId + "/directors"
            }
        }
        DetailSection {
            objectName: "actorsSection"
            visible: root.cast.length > 0
            width: parent.width
            title: "Actors"
            PersonGrid {
                width: parent.width
                people: root.cast
                heroScope: "credits/" + root.contentId + "/actors"
                rows: 2
            }
        }
    }
    Column {
        id: studioColumn
        x: root.sideBySide ? people.width + root.gap : 0
        y: root.sideBySide ? 0 : people.height + (people.height > 0 && root.studios.length > 0 ? root.gap : 0)
        width: root.sideBySide ? root.width - people.width - root.gap : root.width
        DetailSection {
            objectName: "studiosSection"
            visible: root.studios.length > 0
            width: parent.width
            title: "Studios"
            StudioList {
                width: parent.width
                studios: root.studios
            }
        }
    }
}
