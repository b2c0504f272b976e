import QtQuick
import Quintaro.Widgets
import Quintaro.Home

// The poster card of the home rails; a tap opens the title's page on the nearest navigator.
ContentCard {
    id: root
    property string backdropUrl
    property bool withNote: false
    property bool withType: false
    property string updateNote
    property string titleType

    objectName: "homeCard"
    cardWidth: 153.6
    note: withNote ? updateNote : ""
    typeLabel: withType ? titleType : ""
    onTap: {
        const options = { title: root.title }
        if (root.backdropUrl.length > 0)
            options.backdropUrl = root.backdropUrl
        TitleOpener.openContentDetail(root, root.contentId, options)
    }
}
