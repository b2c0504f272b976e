import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Update
import Quintaro.Collection
import Quintaro.Home

// The Home tab: the header with the type filter, the update banner, then the sections of the
// home answer in one vertical list that builds only the sections near the viewport. Pulling
// down past the top refreshes.
Item {
    id: root
    objectName: "HomeScreen"
    readonly property HomeController controller: controller
    readonly property ListView page: page
    readonly property bool wide: DesktopShell.wide

    HomeController {
        id: controller
        view: root
        // The carousel at the top is as wide as the page, at the page's pixel ratio; NetImage's
        // source reads the ratio as an object's Screen does.
        pageWidth: page.width
        wide: root.wide
        pageRatio: root.Screen.devicePixelRatio
        sourceRatio: Screen.devicePixelRatio
        onScrollToTop: page.positionViewAtBeginning()
        onFillRequested: root.fillPending = true
    }

    // The tail rule runs after a frame, when the list knows how tall it is.
    property bool fillPending: false
    Connections {
        target: root.Window.window
        enabled: root.fillPending
        function onFrameSwapped() { fillTimer.restart() }
    }
    Timer {
        id: fillTimer
        interval: 0
        onTriggered: {
            if (!root.fillPending)
                return
            root.fillPending = false
            controller.filled(page.contentHeight - page.height)
        }
    }

    ListView {
        id: page
        objectName: "homePage"
        anchors.fill: parent
        model: controller.phase === "ready" ? controller.sections : null
        cacheBuffer: controller.belowFoldHeld ? 0 : height
        reuseItems: false

        // Only a move of the scroll position counts: the list also shifts its content and origin
        // together while sections above the view are laid out and measured, and at the top of a
        // page whose height is not known yet that would read as being near its end.
        property real scrolledTo: 0
        onContentYChanged: {
            const at = contentY - originY
            if (at === scrolledTo)
                return
            scrolledTo = at
            if (controller.phase === "ready")
                controller.scrolled(at, contentHeight - height, height)
        }

        // Heights follow the layout, never `visible`: a page shown over Home hides it, and a
        // header that collapsed meanwhile would come back grown above the top edge.
        header: Column {
            width: page.width
            Item {
                visible: root.wide
                width: parent.width
                height: root.wide ? 34 + 22 + 12 : 0
                QuintoWordmark {
                    objectName: "homeWordmark"
                    x: 16
                    y: 22 + (34 - height) / 2
                    fontSize: 24
                }
                TypeFilterBar {
                    // The middle of the header band, clear of the wordmark on either side.
                    x: 150
                    width: parent.width - 300
                    centred: true
                    y: 22 + (34 - height) / 2
                    selected: controller.typeFilter
                    onPicked: (slug) => controller.setTypeFilter(slug)
                }
            }
            // The narrow layout's header and filter bar are made only while it shows them.
            Loader {
                width: parent.width
                active: !root.wide
                visible: active
                sourceComponent: HomeHeader { controller: root.controller }
            }
            UpdateBanner { width: parent.width }
            Item { visible: !root.wide; width: 1; height: root.wide ? 0 : 6 }
            Loader {
                x: 6
                width: parent.width - 12
                height: root.wide ? 0 : 34
                active: !root.wide
                visible: active
                sourceComponent: TypeFilterBar {
                    selected: controller.typeFilter
                    onPicked: (slug) => controller.setTypeFilter(slug)
                }
            }
            Item { width: 1; height: 26 }
        }

        delegate: HomeSectionView {
            required property var model
            width: page.width
            section: model.section
            controller: root.controller
        }

        footer: Column {
            width: page.width
            Loader {
                width: parent.width
                active: controller.phase === "loading"
                visible: active
                sourceComponent: HomeLoadingList {}
            }
            Loader {
                width: parent.width
                active: controller.phase === "failed"
                visible: active
                sourceComponent: HomeError { onRetry: controller.retry() }
            }
            Item { width: 1; height: DockMetrics.clearance }
        }
    }

    HeaderKeeper { view: page }

    PullToRefresh {
        anchors.fill: parent
        target: page
        refreshing: controller.refreshing
        onRefresh: controller.refresh()
    }
}
