import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Collection
import Quintaro.Circle

// The inbox of circles and direct chats: the Activity row on top, one row per circle with its
// last message, age and unread badge, a search that filters the circles and finds people to chat
// with, and "New circle". Wide, the inbox is a 340-pixel column and the chosen circle's chat fills
// the pane beside it; narrow, a chat opens as a page. The rules are the controller's.
Item {
    id: root
    objectName: "CirclesScreen"
    readonly property alias inbox: controller
    readonly property bool wide: DesktopShell.wide
    readonly property int fadeMs: Motion.animationsOff ? 0 : 180
    // The list area fades between its kinds once the page is up: a cached list that is there
    // as the page is made shows at once, with no skeleton drawn to fade from.
    property bool fades: false
    // Made ahead of its opening, outside any window: it starts when it is opened.
    property bool ahead: false

    // "New circle": the one place the inbox asks for a new circle.
    function newCircle() { controller.newCircle() }

    InboxController {
        id: controller
        view: root
        onSearchOpened: if (searchField.item) searchField.item.forceActiveFocus()
        onStarted: {
            Qt.callLater(() => { root.fades = true })
            prepareFeedAhead()
        }
        Component.onCompleted: root.ahead ? prepare() : start()
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    Item {
        id: column
        objectName: "inboxColumn"
        width: root.wide ? 340 : parent.width
        height: parent.height

        BackRow { id: back; width: parent.width }

        Item {
            id: header
            objectName: "inboxHeader"
            anchors.top: back.bottom
            width: parent.width
            height: 56
            AppText {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "Circles"
                font: AppTypography.head(24, { weight: 700 })
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                // Press surfaces, not Tactiles: one item each where a control makes six, before
                // the page's first frame.
                PressSurface {
                    id: searchButton
                    objectName: "inboxSearchButton"
                    width: 40
                    height: 40
                    focusRadius: 20
                    Accessible.role: Accessible.Button
                    Accessible.name: "Search circles"
                    Accessible.onPressAction: searchButton.tap()
                    onTap: controller.toggleSearch()
                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: controller.searchOpen ? AppColors.control : "transparent"
                    }
                    AppIcon { anchors.centerIn: parent; icon: InboxIcons.search; size: 20 }
                }
                PressSurface {
                    id: newCircleButton
                    objectName: "inboxNewCircle"
                    width: 40
                    height: 40
                    focusRadius: 20
                    Accessible.role: Accessible.Button
                    Accessible.name: "New circle"
                    Accessible.onPressAction: newCircleButton.tap()
                    onTap: root.newCircle()
                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: AppColors.control
                        border.width: 1
                        border.color: AppColors.border
                    }
                    AppIcon { anchors.centerIn: parent; icon: InboxIcons.plus; size: 20 }
                }
            }
        }

        // Made when the search opens: most visits never search.
        Loader {
            id: searchField
            anchors.top: header.bottom
            x: 16
            width: parent.width - 32
            active: controller.searchOpen
            visible: active
            height: item ? item.implicitHeight : 0
            sourceComponent: AppTextField {
                objectName: "inboxSearchField"
                width: searchField.width
                hint: "Find people by @username or name…"
                text: controller.searchText
                onTextEdited: controller.searchText = text
            }
        }

        Item {
            id: area
            objectName: "inboxArea"
            anchors.top: searchField.bottom
            anchors.topMargin: controller.searchOpen ? 8 : 0
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true

            // The skeleton and the failure view are made only while they show or fade.
            Loader {
                width: area.width
                opacity: controller.phase === "skeleton" ? 1 : 0
                // Not before the page is up: a cached list may make it needless.
                active: opacity > 0 && root.fades
                visible: active
                Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
                sourceComponent: InboxSkeleton { rowWidth: area.width }
            }

            Loader {
                anchors.fill: parent
                opacity: controller.phase === "failed" ? 1 : 0
                active: opacity > 0
                visible: active
                Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
                sourceComponent: Item {
                    // The failure view scrolls, so that it can be pulled for a refresh.
                    Flickable {
                        id: failed
                        objectName: "inboxFailed"
                        anchors.fill: parent
                        contentHeight: height
                        InboxState {
                            width: failed.width
                            height: failed.height
                            tone: AppColors.danger
                            title: "Couldn't load your circles"
                            line: "Check your connection and try again."
                            buttonLabel: "Retry"
                            buttonName: "inboxRetry"
                            onTriggered: controller.retry()
                        }
                    }
                    PullToRefresh {
                        anchors.fill: parent
                        target: failed
                        refreshing: controller.refreshing
                        onRefresh: controller.refresh()
                    }
                }
            }

            ListView {
                id: list
                objectName: "inboxList"
                anchors.fill: parent
                opacity: controller.phase === "list" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { enabled: root.fades; NumberAnimation { duration: root.fadeMs } }
                model: controller.rows
                reuseItems: true
                delegate: InboxRowView {
                    width: ListView.view ? ListView.view.width : 0
                    onOpened: (index) => controller.openRow(index)
                }
                footer: Item {
                    width: ListView.view ? ListView.view.width : 0
                    height: (note.visible ? note.implicitHeight + 48 : 0)
                            + (empty.active ? empty.height : 0) + DockMetrics.clearance
                    AppText {
                        id: note
                        objectName: "inboxNote"
                        visible: controller.note.length > 0
                        y: 24
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: controller.note
                        color: AppColors.muted
                        font: AppTypography.body(14)
                    }
                    // Made only while the list is empty.
                    Loader {
                        id: empty
                        active: controller.showEmpty
                        visible: active
                        y: 12
                        width: parent.width
                        sourceComponent: InboxState {
                            objectName: "inboxEmpty"
                            height: implicitHeight
                            title: controller.signedIn ? "Circles" : "Circles are yours alone"
                            line: controller.signedIn ? "Circles you start with people you know collect here."
                                                      : "Sign in to see your circles."
                            buttonLabel: controller.signedIn ? "" : "Sign in"
                            buttonName: "inboxSignIn"
                            onTriggered: controller.signIn()
                        }
                    }
                }
            }
            PullToRefresh {
                anchors.fill: parent
                target: list
                visible: list.visible
                refreshing: controller.refreshing
                onRefresh: controller.refresh()
            }
        }
    }

    Rectangle {
        objectName: "inboxDivider"
        visible: root.wide
        x: column.width
        width: 1
        height: parent.height
        color: AppTheme.dividerColor
    }

    Item {
        id: pane
        objectName: "inboxPane"
        visible: root.wide
        x: column.width + 1
        width: parent.width - x
        height: parent.height
        // The circle the chat was made for: set only while no chat view is alive.
        property real shownId: 0
        property string shownName
        property int shownCount: -1

        function show() {
            chat.active = false
            shownId = controller.selectedId
            shownName = controller.selectedName
            shownCount = controller.selectedMemberCount
            chat.active = root.wide && shownId > 0
        }

        InboxState {
            objectName: "inboxNoCircleSelected"
            anchors.fill: parent
            visible: controller.selectedId <= 0
            title: "Pick a circle"
            line: "Your conversations open here."
        }
        // Keyed by the circle: another circle starts a fresh chat view, the same one keeps it.
        Loader {
            id: chat
            anchors.fill: parent
            active: false
            sourceComponent: Component {
                CircleChatScreen {
                    circleId: pane.shownId
                    name: pane.shownName
                    memberCount: pane.shownCount
                    embedded: true
                }
            }
        }
        Connections {
            target: controller
            function onSelectionChanged() { pane.show() }
        }
        Connections {
            target: root
            function onWideChanged() { chat.active = root.wide && pane.shownId > 0 }
        }
    }
}
