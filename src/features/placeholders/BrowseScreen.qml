import QtQuick
import Quintaro.Placeholders

// Placeholder until its own part lands.
PlaceholderScreen {
    objectName: "BrowseScreen"
    name: "Browse"
}
