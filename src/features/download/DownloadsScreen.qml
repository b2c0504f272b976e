import QtQuick
import Quintaro.Widgets
import Quintaro.Download

// Stands in for the screen until it lands: it shows its name. While it exists the download
// toasts stay quiet and the opener does nothing.
PlaceholderScreen {
    objectName: "DownloadsScreen"
    name: "Downloads"

    Component.onCompleted: DownloadsScreenCount.raise()
    Component.onDestruction: DownloadsScreenCount.lower()
}
