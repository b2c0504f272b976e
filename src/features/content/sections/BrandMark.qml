import QtQuick
import Quintaro.Content.Sections

// The small brand mark of a rating service.
Item {
    id: root
    // "imdb", "tmdb", "mal", "mdl", "letterboxd", "rt" or "metacritic"
    property string logo
    readonly property var plates: ({
        imdb: { text: "IMDb", fill: "#F5C518", textColour: "black" },
        tmdb: { text: "TMDB", fill: "#01B4E4", textColour: "white" },
        mal: { text: "MAL", fill: "#2E51A2", textColour: "white" },
        mdl: { text: "MDL", fill: "#1B4E8A", textColour: "white" }
    })

    implicitWidth: loader.item ? loader.item.width : 0
    implicitHeight: 15

    Loader {
        id: loader
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.plates[root.logo] ? plate
                         : root.logo === "letterboxd" ? dots
                         : root.logo === "rt" ? tomato
                         : root.logo === "metacritic" ? ring : null
    }
    Component {
        id: plate
        LetterPlate {
            text: root.plates[root.logo].text
            fill: root.plates[root.logo].fill
            textColour: root.plates[root.logo].textColour
        }
    }
    Component { id: dots; LetterboxdDots { width: 22; height: 12 } }
    Component { id: tomato; TomatoMark { width: 15; height: 15 } }
    Component { id: ring; MetacriticRing {} }
}
