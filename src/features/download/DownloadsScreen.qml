import QtQuick
import Quintaro.Widgets

// Stands in for the screen until it lands: it shows its name.
PlaceholderScreen {
    objectName: "DownloadsScreen"
    name: "Downloads"
}
