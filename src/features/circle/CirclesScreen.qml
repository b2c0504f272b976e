import QtQuick
import Quintaro.Widgets

// A placeholder screen: it shows its name.
PlaceholderScreen {
    objectName: "CirclesScreen"
    name: "Circles"
}
