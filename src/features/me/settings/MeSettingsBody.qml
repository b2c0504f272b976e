import QtQuick
import Quintaro.Me.Settings

// The Settings tab's body as far as it goes here: clear history, then the app card.
Column {
    objectName: "meSettingsBody"
    width: parent ? parent.width : implicitWidth
    spacing: 16
    ClearHistoryCard { width: parent.width }
    AppCard { width: parent.width }
}
