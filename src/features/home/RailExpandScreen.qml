import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// A placeholder for a rail's "see all" page: it records what it was opened with and
// shows the titles it received from the rail, whose cards fly in and back under the same scope.
Item {
    id: root
    objectName: "RailExpandScreen"
    property string title
    property var seed: []
    property string heroScope
    property var loader: null
    property string slug
    property bool clientFilters: false
    property bool withNote: false
    property bool withType: false
    property bool withStatus: false
    // Where this page's expand transition is (Navigator.RouteStatus); -1 without one.
    property int routeStatus: -1

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    Tactile {
        objectName: "expandBack"
        x: 16
        y: 12
        width: 96
        height: 40
        onTap: {
            const navigator = Navigator.of(root)
            if (navigator)
                navigator.maybePop()
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            AppText {
                anchors.centerIn: parent
                text: "Back"
                font: AppTypography.body(13.5, { weight: 600 })
            }
        }
    }
    AppText {
        objectName: "expandTitle"
        x: 16
        y: 64
        width: parent.width - 32
        text: root.title
        font: AppTypography.head(24, { weight: 600 })
        elide: Text.ElideRight
    }

    GridView {
        id: grid
        objectName: "expandGrid"
        x: 16
        y: 108
        width: parent.width - 32
        height: parent.height - y
        clip: true
        cellWidth: 163.6
        cellHeight: 153.6 * 22 / 15 + (root.withNote ? 108 : 84)
        model: root.seed
        delegate: ExpandHero {
            id: hero
            required property var modelData
            scope: root.heroScope
            contentId: modelData.contentId
            card: card
            width: card.width
            height: card.implicitHeight
            HomeCard {
                id: card
                title: hero.modelData.title
                posterUrl: hero.modelData.posterUrl
                backdropUrl: hero.modelData.backdropUrl
                contentId: hero.modelData.contentId
                contentType: hero.modelData.contentType
                ratingLabel: hero.modelData.ratingLabel
                year: hero.modelData.year
                updateNote: hero.modelData.note
                titleType: hero.modelData.typeLabel
                withNote: root.withNote
                withType: root.withType
            }
        }
    }
}
