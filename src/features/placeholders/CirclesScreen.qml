import QtQuick
import Quintaro.Placeholders

// Placeholder until its own part lands.
PlaceholderScreen {
    objectName: "CirclesScreen"
    name: "Circles"
}
