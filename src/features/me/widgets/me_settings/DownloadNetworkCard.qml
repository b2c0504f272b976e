import QtQuick
import Quintaro.Me.SettingsTab

// The Wi-Fi-only preference has no control in this build: the card reads the preferences and
// takes no room, not even a gap.
Item {
    objectName: "downloadNetworkCard"
    readonly property DownloadNetworkCardState prefs: DownloadNetworkCardState {}
    width: 0
    height: 0
}
