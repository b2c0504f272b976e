import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The editor of a filter state (a map of CollectionFilterState's fields): the Filter and Sort
// buttons with their panels, and the chips of what is active. It keeps no filter of its own:
// every edit reports a whole new state through `picked`, and the owner shows the toolbar again
// with it. Which panel is open survives those new states.
Column {
    id: root
    objectName: "collectionToolbar"
    property var filters: CollectionFilterKit.defaults()
    property var genreNames: []
    // Chosen genres after the third are drawn faded.
    property bool dimExtraGenres: false
    // Without the buttons both panels stay open under the owner's own toggle.
    property bool showButtons: true
    property bool filterOpen: false
    property bool sortOpen: false
    signal picked(var filters)

    readonly property int activeCount: filters.activeCount || 0
    readonly property bool sorted: filters.sort !== "Default"
    readonly property var chips: CollectionFilterKit.chips(filters)
    readonly property var typeIcons: ({ "All": Icons.typeAll, "Movie": Icons.typeMovie, "TV Show": Icons.typeSeries,
                                        "Anime": Icons.typeAnime, "Asian": Icons.typeAsian })

    function send(changes) { root.picked(CollectionFilterKit.copyWith(root.filters, changes)) }

    width: parent ? parent.width : implicitWidth
    spacing: 12

    component FilterChip: Tactile {
        id: chip
        property string label
        property bool selected: false
        property bool dimmed: false
        property var leadingIcon: []
        property var trailingIcon: []
        readonly property color ink: selected ? AppColors.bg : AppColors.fg
        width: chipRow.implicitWidth + 24
        height: 32
        focusRadius: 16
        opacity: dimmed ? 0.45 : 1
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: chip.selected ? AppColors.fg : AppColors.control
            border.width: 1
            border.color: chip.selected ? AppColors.fg : AppColors.border
            Behavior on color { ColorAnimation { duration: 160 } }
        }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.leadingIcon.length > 0
                icon: chip.leadingIcon
                size: 14
                color: chip.selected ? AppColors.bg : AppColors.muted
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                font: AppTypography.body(12.5, { weight: 500 })
                color: chip.selected ? AppColors.bg : AppColors.muted
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.trailingIcon.length > 0
                icon: chip.trailingIcon
                size: 12
                color: chip.selected ? AppColors.bg : AppColors.muted
            }
        }
    }
    component SectionLabel: AppText {
        font: AppTypography.body(11, { weight: 700, letterSpacing: 0.8 })
        color: AppColors.muted
        text: ""
    }
    component Panel: Rectangle {
        default property alias content: panelColumn.data
        width: root.width
        height: panelColumn.implicitHeight + 32
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column {
            id: panelColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
        }
    }
    component VoteRow: Column {
        id: voteRow
        property int value: 0
        property string hint
        property string key
        spacing: 8
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: CollectionFilterKit.votePresets()
                FilterChip {
                    required property var modelData
                    objectName: voteRow.key + "_" + modelData.value
                    label: modelData.label
                    selected: voteRow.value === modelData.value
                    onTap: root.send({ [voteRow.key]: modelData.value })
                }
            }
        }
        AppTextField {
            objectName: voteRow.key + "Field"
            width: Math.min(parent.width, 220)
            implicitHeight: 38
            topPadding: 9
            bottomPadding: 9
            hint: voteRow.hint
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: voteRow.key === "minVotes" ? "Min votes" : "Max votes"
            onAccepted: root.send({ [voteRow.key]: CollectionFilterKit.votesFromText(text) })
        }
    }
    component YearSelect: Tactile {
        id: select
        property var year: null
        property bool menuOpen: false
        property string side
        signal chosen(var year)
        height: 36
        focusRadius: 18
        Accessible.name: (side === "from" ? "From year " : "Until year ") + capsuleText.text
        onTap: {
            if (select.width <= 0 || select.height <= 0)
                return
            const items = [["any", "Any"]].concat(CollectionFilterKit.years().map(y => [String(y), String(y)]))
            const layer = LiquidMenu.show(select, select, items, select.year === null ? "any" : String(select.year), {},
                                          value => {
                select.menuOpen = false
                if (value === undefined || value === null)
                    return
                select.chosen(value === "any" ? null : parseInt(value))
            })
            select.menuOpen = layer !== null
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: AppColors.control
            border.width: 1
            border.color: select.menuOpen ? AppColors.fg : AppColors.border
        }
        AppText {
            id: capsuleText
            x: 14
            width: parent.width - 44
            anchors.verticalCenter: parent.verticalCenter
            text: select.year === null || select.year === undefined ? "Any" : String(select.year)
            font: AppTypography.body(13, { weight: 500 })
            color: AppColors.fg
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            icon: select.menuOpen ? CollectionIcons.chevronUp : CollectionIcons.chevronDown
            size: 14
            color: AppColors.muted
        }
    }

    Row {
        objectName: "toolbarButtons"
        visible: root.showButtons
        spacing: 8
        ToolbarButton {
            objectName: "toolbarFilter"
            glyph: CollectionIcons.sliders
            label: "Filter"
            active: root.filterOpen
            badge: root.activeCount >= 1 ? String(root.activeCount) : ""
            trailingGlyph: root.filterOpen ? CollectionIcons.chevronUp : CollectionIcons.chevronDown
            onTap: {
                root.filterOpen = !root.filterOpen
                if (root.filterOpen)
                    root.sortOpen = false
            }
        }
        ToolbarButton {
            objectName: "toolbarSort"
            glyph: CollectionIcons.sortArrows
            label: root.sorted ? root.filters.sort : "Sort"
            active: root.sortOpen || root.sorted
            trailingGlyph: (root.sorted ? root.filters.order === "asc" : root.sortOpen) ? CollectionIcons.chevronUp
                                                                                   : CollectionIcons.chevronDown
            onTap: {
                root.sortOpen = !root.sortOpen
                if (root.sortOpen)
                    root.filterOpen = false
            }
        }
        Tactile {
            objectName: "toolbarClear"
            visible: root.activeCount >= 1 || root.sorted
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            focusRadius: 18
            Accessible.name: "Clear filters"
            onTap: root.picked(CollectionFilterKit.defaults())
            AppIcon {
                anchors.centerIn: parent
                icon: CollectionIcons.cross
                size: 18
                color: AppColors.muted
            }
        }
    }

    Flow {
        objectName: "toolbarChips"
        visible: root.chips.length > 0
        width: root.width
        spacing: 6
        Repeater {
            model: root.chips
            FilterChip {
                required property var modelData
                objectName: "activeChip_" + modelData.key
                label: modelData.label
                trailingIcon: CollectionIcons.cross
                onTap: root.picked(modelData.state)
            }
        }
    }

    Panel {
        objectName: "filterPanel"
        visible: !root.showButtons || root.filterOpen

        SectionLabel { text: "TYPE" }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: CollectionFilterKit.typeNames()
                FilterChip {
                    required property string modelData
                    objectName: "filterType_" + modelData
                    label: modelData
                    leadingIcon: root.typeIcons[modelData] || []
                    selected: root.filters.type === modelData
                    onTap: root.send({ type: modelData })
                }
            }
        }
        SectionLabel { text: "GENRE"; visible: root.genreNames.length > 0 }
        Flickable {
            id: genreBox
            objectName: "genreBox"
            visible: root.genreNames.length > 0
            width: parent.width
            height: Math.min(genreFlow.implicitHeight, 132)
            contentHeight: genreFlow.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Flow {
                id: genreFlow
                width: genreBox.width
                spacing: 6
                Repeater {
                    model: root.genreNames
                    FilterChip {
                        required property string modelData
                        objectName: "filterGenre_" + modelData
                        label: modelData
                        selected: (root.filters.genres || []).indexOf(modelData) >= 0
                        dimmed: CollectionFilterKit.genreDimmed(root.filters.genres || [], modelData, root.dimExtraGenres)
                        onTap: root.send({ genres: CollectionFilterKit.toggledGenre(root.filters.genres || [], modelData) })
                        onActiveFocusChanged: if (activeFocus) genreBox.reveal(this)
                    }
                }
            }
            // Tab moves through the chips; the box follows the focus.
            function reveal(item) {
                const y = item.mapToItem(genreFlow, 0, 0).y
                if (y < contentY)
                    contentY = y
                else if (y + item.height > contentY + height)
                    contentY = y + item.height - height
            }
        }
        SectionLabel { text: "YEAR" }
        Row {
            id: yearRow
            width: parent.width
            spacing: 8
            readonly property real selectWidth: (width - dash.implicitWidth - 2 * spacing) / 2
            YearSelect {
                objectName: "yearFrom"
                side: "from"
                width: yearRow.selectWidth
                year: root.filters.yearFrom === undefined ? null : root.filters.yearFrom
                onChosen: (y) => root.send({ yearFrom: y })
            }
            AppText {
                id: dash
                anchors.verticalCenter: parent.verticalCenter
                text: "–"
                color: AppColors.muted
            }
            YearSelect {
                objectName: "yearTo"
                side: "to"
                width: yearRow.selectWidth
                year: root.filters.yearTo === undefined ? null : root.filters.yearTo
                onChosen: (y) => root.send({ yearTo: y })
            }
        }
        SectionLabel { text: "MIN RATING" }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: [0, 5, 6, 7, 8, 9]
                FilterChip {
                    required property int modelData
                    objectName: "filterRating_" + modelData
                    label: modelData === 0 ? "Any" : modelData + "+"
                    selected: root.filters.minRating === modelData
                    onTap: root.send({ minRating: modelData })
                }
            }
        }
        SectionLabel { text: "MIN VOTES" }
        VoteRow { width: parent.width; key: "minVotes"; hint: "e.g. 100000"; value: root.filters.minVotes }
        SectionLabel { text: "MAX VOTES" }
        VoteRow { width: parent.width; key: "maxVotes"; hint: "Any"; value: root.filters.maxVotes }
    }

    SectionLabel {
        visible: !root.showButtons
        text: "SORT"
    }
    Panel {
        objectName: "sortPanel"
        visible: !root.showButtons || root.sortOpen
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: CollectionFilterKit.sortNames()
                FilterChip {
                    required property string modelData
                    objectName: "sortName_" + modelData
                    label: modelData
                    selected: root.filters.sort === modelData
                    onTap: root.send({ sort: modelData })
                }
            }
        }
        Item {
            width: parent.width
            height: orderTrack.height
            visible: root.sorted
            Rectangle {
                id: orderTrack
                objectName: "orderTrack"
                anchors.right: parent.right
                width: orderRow.implicitWidth + 6
                height: 34
                radius: 17
                color: AppColors.control
                border.width: 1
                border.color: AppColors.border
                Row {
                    id: orderRow
                    x: 3
                    y: 3
                    Repeater {
                        model: [{ order: "asc", label: "Asc", icon: CollectionIcons.chevronUp },
                                { order: "desc", label: "Desc", icon: CollectionIcons.chevronDown }]
                        Tactile {
                            id: segment
                            required property var modelData
                            readonly property bool current: (root.filters.order || "desc") === modelData.order
                            objectName: "sortOrder_" + modelData.order
                            width: segmentRow.implicitWidth + 20
                            height: 28
                            focusRadius: 14
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            Accessible.checkable: true
                            Accessible.checked: current
                            onTap: root.send({ order: modelData.order })
                            Rectangle {
                                anchors.fill: parent
                                radius: 14
                                color: segment.current ? AppColors.fg : "transparent"
                            }
                            Row {
                                id: segmentRow
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: segment.modelData.icon
                                    size: 12
                                    color: segment.current ? AppColors.bg : AppColors.muted
                                }
                                AppText {
                                    text: segment.modelData.label
                                    font: AppTypography.body(12, { weight: 600 })
                                    color: segment.current ? AppColors.bg : AppColors.muted
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
