import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The search page over the whole window: the blurred page behind, the header with the category
// pill, the field and a panel with the recent and popular terms or the results. It closes on its
// close button, on a tap on the backdrop and on one Esc, also from its field (the shell's Esc would
// first only leave the field). While anything opened from it lies above, Esc is that one's.
Popup {
    id: root
    objectName: "SearchOverlay"
    // The view the overlay was opened from: titles and franchises open from there.
    property Item opener
    // The page behind, captured and blurred once as the overlay opened (empty: flat colours alone).
    property FrostedPage frost: null
    // Nothing opened from the overlay lies above it.
    property bool topmost: true
    readonly property SearchController controller: controller
    // A page (the player, a title) opened from a row sits above the overlay in the navigator but
    // under the window's popup layer: while it is there the overlay neither draws nor takes input.
    property bool covered: false
    enabled: !covered
    // Fully open over its own opaque capture of the page: what lies beneath cannot show through,
    // and the window need not draw it under every frame the overlay asks for.
    readonly property bool coversPage: opened && !covered && !frostedPage.empty
    // Everything opened above it has gone.
    function regainFocus() {
        if (opened && !covered)
            search.field.forceActiveFocus()
    }

    x: 0
    y: 0
    // A popup takes the pointer wherever it lies, even disabled: covered, it shrinks to nothing.
    width: parent && !covered ? parent.width : 0
    height: parent && !covered ? parent.height : 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: null

    property real slide: 0
    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.animationsOff ? 0 : 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "slide"; from: -0.03; to: 0; duration: Motion.animationsOff ? 0 : 200; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.animationsOff ? 0 : 200; easing.type: Easing.OutCubic }
    }

    SearchController {
        id: controller
        opener: root.opener
        onCloseRequested: root.close()
    }

    contentItem: Item {
        id: stage
        visible: !root.covered
        // Taken before the window's shortcuts see it: the field would otherwise only lose its
        // focus on the first Esc.
        Keys.onShortcutOverride: (event) => {
            event.accepted = root.topmost && !root.covered && event.key === Qt.Key_Escape
        }
        Keys.onEscapePressed: root.close()
        transform: Translate { y: root.slide * stage.height }

        Item {
            id: backdrop
            objectName: "searchBackdrop"
            anchors.fill: parent
            readonly property color veil: "#8C737373"
            // The window's own colour under the capture, where the window has grown since.
            Rectangle {
                anchors.fill: parent
                visible: !frostedPage.empty
                color: Qt.tint(AppColors.bg, backdrop.veil)
            }
            // The veil is laid into the frost once; without a capture it lies over the page itself.
            FrostedImage {
                id: frostedPage
                objectName: "searchBackdropFrost"
                anchors.fill: parent
                page: root.frost
                tint: backdrop.veil
                pagePosition: Qt.point(0, 0)
            }
            Rectangle {
                anchors.fill: parent
                visible: frostedPage.empty
                color: backdrop.veil
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.close()
            }
        }

        Column {
            id: column
            x: (stage.width - width) / 2
            y: 64
            width: Math.min(stage.width - 24, 720)
            spacing: 16

            SearchHeader {
                id: header
                width: column.width
                categoryLabel: controller.categoryLabel
                menuOpen: controller.menuOpen
                onCloseRequested: root.close()
                onMenuRequested: {
                    const pill = header.pill
                    const p = pill.mapToItem(null, 0, 0)
                    controller.menuOpen = true
                    menu.anchorRect = Qt.rect(p.x, p.y, pill.width, pill.height)
                    menu.current = controller.category
                    menu.chosen = -1
                    menu.open()
                }
            }
            SearchField {
                id: search
                width: column.width
                hint: controller.hint
                tabOut: () => panel.rows && resultList.enter()
                onChanged: (text) => controller.edited(text)
                onSubmitted: controller.submit()
            }
            Item {
                id: panel
                objectName: "searchPanel"
                width: column.width
                readonly property real available: stage.height - column.y - header.height - search.height - 2 * column.spacing
                readonly property bool rows: controller.face === "results"
                height: Math.max(0, Math.min((rows ? resultList.contentHeight : content.implicitHeight) + 32, available))

                // What lies behind the panel itself: its place follows the column's layout (a
                // place taken once, before the column is placed, shows another part of the page).
                FrostedImage {
                    objectName: "searchPanelFrost"
                    anchors.fill: parent
                    page: root.frost
                    panel: true
                    radius: 24
                    pagePosition: Qt.point(column.x + panel.x, column.y + panel.y)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 24
                    color: AppColors.alpha(AppColors.card, 0.8)
                    border.width: 1
                    border.color: AppColors.border
                }
                MouseArea { anchors.fill: parent }
                Flickable {
                    id: scroller
                    objectName: "searchPanelScroll"
                    visible: !panel.rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: parent.height - 32
                    clip: true
                    contentWidth: width
                    contentHeight: content.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    Item {
                        id: content
                        width: scroller.width
                        implicitHeight: controller.face === "idle" ? idle.implicitHeight : found.implicitHeight
                        Column {
                            id: idle
                            visible: controller.face === "idle"
                            width: parent.width
                            spacing: 16
                            RecentSearches {
                                width: idle.width
                                visible: terms.length > 0
                                terms: SearchHistory.terms
                                onPicked: (term) => search.setText(term)
                                onClearRequested: SearchHistory.clearAll()
                                onRemoveRequested: (term) => SearchHistory.removeTerm(term)
                            }
                            PopularSearches {
                                width: idle.width
                                terms: controller.popular
                                loaded: controller.popularLoaded
                                onPicked: (term) => search.setText(term)
                            }
                        }
                        SearchResultsView {
                            id: found
                            visible: controller.face !== "idle"
                            width: parent.width
                            controller: controller
                        }
                    }
                }
                // The rows scroll by themselves, so only those in sight are made.
                SearchResultList {
                    id: resultList
                    visible: panel.rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: parent.height - 32
                    controller: controller
                }
            }
        }
    }

    CategoryMenu {
        id: menu
        categories: controller.categories
        onFinished: (index) => controller.chooseCategory(index)
    }

    Component.onCompleted: controller.start()
    onOpened: search.field.forceActiveFocus()
}
