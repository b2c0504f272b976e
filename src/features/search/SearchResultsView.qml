import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The panel's face while the field holds a query and no rows show: the failure, placeholders or
// nothing found (the rows are a list of their own, SearchResultList).
Column {
    id: root
    required property SearchController controller

    objectName: "searchResults"

    Item {
        visible: root.controller.face === "failed"
        width: root.width
        height: visible ? failure.implicitHeight + 64 : 0
        Column {
            id: failure
            anchors.centerIn: parent
            spacing: 12
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Couldn't reach search."
                color: AppColors.muted
                font: AppTypography.body(13)
            }
            Tactile {
                objectName: "searchRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.name: "Try again"
                onTap: root.controller.retry()
                Item {
                    implicitWidth: retryText.implicitWidth + 16
                    implicitHeight: retryText.implicitHeight + 8
                    AppText {
                        id: retryText
                        anchors.centerIn: parent
                        text: "Try again"
                        font: AppTypography.body(13)
                    }
                }
            }
        }
    }
    // One sweep over the three rows: a shimmer per row would draw its layers three times a frame.
    SkeletonShimmer {
        visible: root.controller.face === "waiting"
        width: root.width
        height: visible ? implicitHeight : 0
        Column {
            width: root.width
            Repeater {
                model: root.controller.face === "waiting" ? 3 : 0
                SearchResultRowSkeleton { width: root.width }
            }
        }
    }
    Item {
        visible: root.controller.face === "empty"
        width: root.width
        height: visible ? nothing.implicitHeight + 64 : 0
        AppText {
            id: nothing
            anchors.centerIn: parent
            text: "Nothing matched that."
            color: AppColors.muted
            font: AppTypography.body(13)
        }
    }
}
