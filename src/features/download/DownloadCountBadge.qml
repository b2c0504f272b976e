import QtQuick
import Quintaro.Theme
import Quintaro.Download

// The pill with the count of downloads in progress; nothing while the count is 0.
Rectangle {
    id: root
    objectName: "DownloadCountBadge"
    // Separates the pill from what lies under it; none by default.
    property color ringColor: "transparent"

    visible: DownloadCount.count > 0
    height: 16
    width: Math.max(height, label.implicitWidth + 8)
    radius: height / 2
    color: AppColors.accent
    border.width: ringColor.a > 0 ? 1.5 : 0
    border.color: ringColor

    AppText {
        id: label
        anchors.centerIn: parent
        text: DownloadCount.count > 99 ? "99+" : String(DownloadCount.count)
        font: AppTypography.body(10, { weight: 700 })
        color: AppColors.primaryFg
    }
}
