import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Collection
import Quintaro.Circle

// The friends' activity: the back row, an accent bar with "Activity", a divider, then the feed's
// days and groups (or its loading, error or empty view) under pull-to-refresh. Every line is held
// to 814 pixels and centred. The rules are the controller's.
Item {
    id: root
    objectName: "circleActivityScreen"
    readonly property alias feed: controller
    readonly property int fadeMs: Motion.animationsOff ? 0 : 180
    // The body fades between its views once the page is up: lines that are there as the page is
    // made show at once, with no skeleton drawn to fade from.
    property bool fades: false
    // Made ahead of its opening, outside any window: it starts when it is opened.
    property bool ahead: false

    ActivityFeedController {
        id: controller
        view: root
        onStarted: Qt.callLater(() => { root.fades = true })
        Component.onCompleted: root.ahead ? prepare() : start()
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    ActivityMeasure {
        id: head
        Column {
            width: parent.width
            BackRow { width: parent.width }
            Item {
                width: parent.width
                height: 52
                Rectangle {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 22
                    radius: 2
                    color: AppColors.accent
                }
                AppText {
                    x: 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Activity"
                    font: AppTypography.head(24, { weight: 700 })
                }
            }
            AppDivider { width: parent.width }
        }
    }

    Item {
        id: body
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        // Loading: seven placeholder rows that do not scroll. Like the message below, made only
        // while it shows or fades, and not before the page is up.
        Loader {
            width: body.width
            opacity: controller.phase === "loading" ? 1 : 0
            active: opacity > 0 && root.fades
            visible: active
            Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
            sourceComponent: SkeletonShimmer {
                objectName: "activitySkeleton"
                width: body.width
                Column {
                    width: body.width
                    Repeater {
                        model: 7
                        ActivityMeasure {
                            id: placeholder
                            required property int index
                            width: body.width
                            ActivityRowSkeleton { index: placeholder.index; width: parent.width }
                        }
                    }
                }
            }
        }

        // Error and empty: a centred message that still takes a pull.
        Loader {
            anchors.fill: parent
            opacity: controller.phase === "error" || controller.phase === "empty" ? 1 : 0
            active: opacity > 0
            visible: active
            Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
            sourceComponent: Item {
                ListView {
                    id: stateList
                    objectName: "activityStateList"
                    anchors.fill: parent
                    model: 1
                    delegate: ActivityMeasure {
                        width: ListView.view ? ListView.view.width : 0
                        ActivityState {
                            width: parent.width
                            tone: controller.phase === "error" ? AppColors.danger : AppColors.muted
                            title: controller.phase === "error" ? "Couldn't load activity" : "Activity"
                            body: controller.phase === "error" ? "Check your connection and try again."
                                                               : "Follow people and what they're watching collects here."
                            withRetry: controller.phase === "error"
                            onRetry: controller.retry()
                        }
                    }
                }
                PullToRefresh {
                    anchors.fill: parent
                    target: stateList
                    refreshing: controller.refreshing
                    onRefresh: controller.refresh()
                }
            }
        }

        ListView {
            id: feedList
            objectName: "activityFeed"
            anchors.fill: parent
            opacity: controller.phase === "feed" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
            model: controller.lines
            cacheBuffer: 400
            delegate: ActivityRow {
                required property int index
                onOpenProfile: controller.openProfile(index)
                onOpen: controller.open(index)
                onFollowBack: controller.followBack(index)
                onToggle: controller.toggle(index)
                onOpenItem: (item) => controller.openLine(index, item)
            }
            footer: Item { width: 1; height: 24 + DockMetrics.clearance }
        }
        PullToRefresh {
            anchors.fill: parent
            target: feedList
            visible: feedList.visible
            refreshing: controller.refreshing
            onRefresh: controller.refresh()
        }
    }
}
