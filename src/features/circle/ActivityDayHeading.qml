import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The heading of one day of the feed, small and muted, as given; the list's first sits closer to
// the top.
Item {
    id: root
    property string label
    property bool first: false
    width: parent ? parent.width : 0
    implicitHeight: (first ? 8 : 22) + text.implicitHeight + 6
    height: implicitHeight

    AppText {
        id: text
        objectName: "activityDayHeading"
        x: 16
        y: root.first ? 8 : 22
        text: root.label
        color: AppColors.muted
        font: AppTypography.body(12, { weight: 600 })
    }
}
