import QtQuick
import Quintaro.Placeholders

// Placeholder until its own part lands.
PlaceholderScreen {
    objectName: "ListsScreen"
    // Shown as a tab (false) or pushed as a page (true).
    property bool pushed: false
    name: "Collections"
}
