import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Navigation
import Quintaro.Download

// Everything downloaded or asked to download, grouped by title, with live progress and the
// actions on each download. The shell's Downloads tab, its "downloads" library page, or a page
// of its own when pushed (as a page, the empty view offers a way back).
Item {
    id: root
    objectName: "DownloadsScreen"
    property bool pushed: false
    readonly property alias controller: downloads
    // A page lies below this screen's own: it was pushed on the root navigator or opened as the
    // wide layout's library page, not shown as a tab at the bottom of its navigator.
    property bool canGoBack: pushed

    function updateCanGoBack() {
        canGoBack = root.pushed || downloads.canGoBack()
    }
    // The page's route is known once its push has returned.
    onVisibleChanged: Qt.callLater(updateCanGoBack)
    onModeChanged: Qt.callLater(updateCanGoBack)

    DownloadsScreenController {
        id: downloads
        view: root
        // A hidden tab neither polls nor measures.
        active: root.visible
        onConfirmDelete: (title, message, confirmLabel) => {
            SettingsKit.confirmDestructive(root, title, message, confirmLabel, ok => {
                if (ok)
                    downloads.deleteSelected()
            })
        }
    }
    Component.onCompleted: downloads.start()

    readonly property string mode: downloads.loading ? "loading" : downloads.failed ? "failed" : downloads.empty ? "empty" : "list"

    // The loading list: a title and three rows of placeholders.
    SkeletonShimmer {
        objectName: "downloadsLoading"
        anchors.fill: parent
        opacity: root.mode === "loading" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
        Column {
            x: 16
            y: 20
            width: root.width - 32
            spacing: 12
            Skeleton { width: 160; height: 26; radius: 8 }
            Repeater {
                model: 3
                Rectangle {
                    width: parent.width
                    height: 79
                    radius: 16
                    color: AppColors.card
                    Skeleton { x: 12; y: 12; width: 98; height: 55; radius: 10 }
                    Column {
                        x: 122
                        y: 22
                        width: parent.width - 134
                        spacing: 10
                        SkeletonLine { width: parent.width; height: 12; widthFactor: 0.7 }
                        SkeletonLine { width: parent.width; height: 12; widthFactor: 0.4 }
                    }
                }
            }
        }
    }

    // The failure view: only when nothing is listed yet.
    Column {
        objectName: "downloadsFailed"
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 360)
        spacing: 12
        opacity: root.mode === "failed" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
        NavIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            mark: NavMark.Download
            size: 44
            color: Qt.rgba(AppColors.danger.r, AppColors.danger.g, AppColors.danger.b, 0.5)
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Downloads are not answering"
            font: AppTypography.head(18)
            color: AppColors.fg
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "The transfers themselves are unaffected \u2014 this is only the list. Try again."
            font: AppTypography.body(13.5)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        AppOutlinedButton {
            objectName: "downloadsTryAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Try again"
            onTap: downloads.retryLoad()
        }
        SupportTextLink { anchors.horizontalCenter: parent.horizontalCenter }
    }

    // The empty view.
    Column {
        objectName: "downloadsEmpty"
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 360)
        spacing: 12
        opacity: root.mode === "empty" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
        NavIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            mark: NavMark.Download
            size: 44
            color: Qt.rgba(AppColors.muted.r, AppColors.muted.g, AppColors.muted.b, 0.5)
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No downloads yet"
            font: AppTypography.head(18)
            color: AppColors.fg
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Files you save will collect here, and keep going while the app is closed."
            font: AppTypography.body(13.5)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Tactile {
            objectName: "browseTitles"
            visible: root.canGoBack
            anchors.horizontalCenter: parent.horizontalCenter
            width: browseText.implicitWidth + 32
            height: 38
            focusRadius: height / 2
            Accessible.name: browseText.text
            onTap: downloads.goBack()
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppColors.control
                AppText {
                    id: browseText
                    anchors.centerIn: parent
                    text: "Browse titles"
                    font: AppTypography.body(13.5, { weight: 600 })
                    color: AppColors.fg
                }
            }
        }
    }

    // The list.
    ListView {
        id: list
        objectName: "downloadsList"
        anchors.fill: parent
        opacity: root.mode === "list" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
        model: downloads.rows
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        cacheBuffer: 400
        // A scroll through thousands of downloads binds rows that left the view to the rows coming
        // in instead of making each anew (rows were most of the frame's work on the way down).
        reuseItems: true
        leftMargin: 16
        rightMargin: 16
        bottomMargin: 120
        spacing: 0
        // Pulled well past the top: the list is read again.
        onDragEnded: if (contentY - originY < -72) downloads.pullRefresh()

        header: Item {
            width: list.width - 32
            height: 68
            AppText {
                objectName: "downloadsHeading"
                anchors.left: parent.left
                anchors.right: actions.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: downloads.heading
                font: AppTypography.head(26)
                color: AppColors.fg
                elide: Text.ElideRight
            }
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 4
                visible: downloads.refreshing
                size: 18
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DownloadAction {
                    id: more
                    visible: downloads.selectedCount === 0
                    glyph: DownloadIcons.moreVertical
                    label: "More"
                    onTap: {
                        if (downloads.empty)
                            return
                        LiquidMenu.show(root, more, downloads.menuItems(), "", {}, value => {
                            if (value !== undefined && root && downloads)
                                downloads.menuChosen(value)
                        })
                    }
                }
                DownloadAction {
                    visible: downloads.selectedCount > 0
                    glyph: DownloadIcons.trash
                    label: "Delete selected"
                    danger: true
                    onTap: downloads.requestDeleteSelected()
                }
                DownloadAction {
                    visible: downloads.selectedCount > 0
                    glyph: DownloadIcons.cross
                    label: "Clear selection"
                    onTap: downloads.clearSelection()
                }
            }
        }

        delegate: Item {
            id: slot
            required property var model
            required property int index
            readonly property bool child: model.kind === "child"
            // Between leaving the list and coming back as another row: what the row takes from its
            // new data is set, not animated.
            property bool recycling: false
            ListView.onPooled: recycling = true
            ListView.onReused: recycling = false
            // A row waiting in the pool keeps its last download's name: it is not on show.
            visible: !recycling
            width: list.width - 32
            // A child sits closer to the row above it.
            height: loader.height + (child ? 6 : 12)
            Loader {
                id: loader
                y: slot.child ? 6 : 12
                x: slot.child ? 16 : 0
                width: parent.width - x
                sourceComponent: slot.model.kind === "header" ? headerCard : taskCard
            }
            Component {
                id: headerCard
                DownloadGroupHeader {
                    row: slot.model
                    selecting: downloads.selectedCount > 0
                    recycling: slot.recycling
                    onToggle: downloads.toggleFold(slot.model.groupKey)
                    onSelect: downloads.toggleGroup(slot.model.groupKey)
                }
            }
            Component {
                id: taskCard
                DownloadTaskRow {
                    row: slot.model
                    selecting: downloads.selectedCount > 0
                    recycling: slot.recycling
                    onToggle: downloads.toggleTask(slot.model.taskId)
                    onPlay: downloads.play(slot.model.taskId)
                    onPauseResume: downloads.pauseResume(slot.model.taskId)
                    onRemove: downloads.remove(slot.model.taskId)
                    onReveal: downloads.reveal(slot.model.taskId)
                }
            }
        }
    }
}
