import QtQuick
import Quintaro.Theme
import Quintaro.Download

// The pill with the count of downloads in progress; nothing, and no space, while the count is 0.
// Badges register while they exist, so the count is re-read only while one is on screen.
Rectangle {
    id: root
    objectName: "DownloadCountBadge"
    // Separates the pill from an icon it overlaps; none beside a label.
    property color ringColor: "transparent"
    // A view that builds the badge for every entry turns it on for the Downloads one only.
    property bool active: true
    property bool registered: false
    readonly property bool ringed: ringColor.a > 0

    visible: active && DownloadCount.count > 0
    height: 16 + (ringed ? 3 : 0)
    width: visible ? Math.max(height, label.implicitWidth + 10 + (ringed ? 3 : 0)) : 0
    radius: height / 2
    color: AppColors.accent
    border.width: ringed ? 1.5 : 0
    border.color: ringColor

    Accessible.role: Accessible.StaticText
    Accessible.name: DownloadCount.accessibleLabel

    AppText {
        id: label
        anchors.centerIn: parent
        text: DownloadCount.text
        font: AppTypography.body(10, { weight: 700 })
        color: AppColors.primaryFg
    }

    function register() {
        if (active && !registered) {
            registered = true
            DownloadCount.addBadge()
        } else if (!active && registered) {
            registered = false
            DownloadCount.removeBadge()
        }
    }
    onActiveChanged: register()
    Component.onCompleted: register()
    Component.onDestruction: {
        if (registered)
            DownloadCount.removeBadge()
    }
}
