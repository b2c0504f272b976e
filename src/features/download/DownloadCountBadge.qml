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
    readonly property bool ringed: ringColor.a > 0

    visible: DownloadCount.count > 0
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

    Component.onCompleted: DownloadCount.addBadge()
    Component.onDestruction: DownloadCount.removeBadge()
}
