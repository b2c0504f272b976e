import QtQuick
import Qt5Compat.GraphicalEffects
import Quintaro.Theme
import Quintaro.Images

// The locked "Your Next Watch" card's back: the teaser posters, blurred once into a cached layer
// (never per frame), under a shade that keeps the card's text readable.
Item {
    id: root
    // The teasers' poster addresses.
    property var posters: []

    Row {
        id: row
        objectName: "nextWatchTeasers"
        visible: false
        height: parent.height
        spacing: 8
        Repeater {
            model: root.posters
            Rectangle {
                required property string modelData
                width: 96
                height: row.height
                color: AppColors.placeholder
                NetImage {
                    anchors.fill: parent
                    url: modelData
                    paintedWidth: 153.6
                    fillMode: Image.PreserveAspectCrop
                }
            }
        }
    }
    GaussianBlur {
        visible: root.posters.length > 0
        width: row.width
        height: row.height
        source: row
        radius: 18
        samples: 37
        deviation: 6
        cached: true
        opacity: 0.4
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppColors.card }
            GradientStop { position: 0.5; color: AppColors.alpha(AppColors.card, 0.85) }
            GradientStop { position: 1; color: AppColors.alpha(AppColors.card, 0.7) }
        }
    }
}
