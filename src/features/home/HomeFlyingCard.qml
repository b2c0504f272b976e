import QtQuick
import Quintaro.Home

// A home card that flies into the "see all" page its rail opens with the same scope. Reads the
// title from a rail model's roles.
ExpandHero {
    id: root
    property var title: ({})
    property bool withNote: false
    property bool withType: false

    contentId: title.contentId || 0
    card: homeCard
    width: homeCard.width
    height: homeCard.implicitHeight

    HomeCard {
        id: homeCard
        title: root.title.title || ""
        posterUrl: root.title.posterUrl || ""
        backdropUrl: root.title.backdropUrl || ""
        contentId: root.title.contentId || 0
        contentType: root.title.contentType || ""
        runtime: root.title.runtime || 0
        ratingLabel: root.title.ratingLabel || ""
        year: root.title.year || 0
        updateNote: root.title.note || ""
        titleType: root.title.typeLabel || ""
        withNote: root.withNote
        withType: root.withType
    }
}
