import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The filter and sort toolbar over a filter state (a map of CollectionFilterState's fields). Every
// change reports a whole new state through `picked`; the toolbar keeps none of its own besides
// which panel is open.
Column {
    id: root
    objectName: "collectionToolbar"
    property var filters: ({ type: "All", genres: [], yearFrom: null, yearTo: null, minRating: 0, minVotes: 0,
                             maxVotes: 0, sort: "Default", order: "desc", activeCount: 0 })
    property var genreNames: []
    // Chosen genres past the first three carry a mark.
    property bool markExtraGenres: false
    property bool buttonRow: true
    // "", "filter" or "sort".
    property string panel: ""
    signal picked(var filters)

    readonly property int activeCount: filters.activeCount || 0
    readonly property bool anyChoice: activeCount > 0 || filters.sort !== "Default"
    readonly property var voteOptions: [{ label: "Any", min: 0, max: 0 }, { label: "1K+ votes", min: 1000, max: 0 },
                                        { label: "10K+ votes", min: 10000, max: 0 },
                                        { label: "100K+ votes", min: 100000, max: 0 },
                                        { label: "Under 1K votes", min: 0, max: 1000 }]

    width: parent ? parent.width : implicitWidth
    spacing: 10

    function emitWith(changes) {
        const next = Object.assign({}, filters)
        for (const key in changes)
            next[key] = changes[key]
        delete next.activeCount
        root.picked(next)
    }
    function toggleGenre(name) {
        const list = (filters.genres || []).slice()
        const at = list.indexOf(name)
        if (at >= 0)
            list.splice(at, 1)
        else
            list.push(name)
        emitWith({ genres: list })
    }
    function voteLabel(min, max) {
        for (const o of voteOptions)
            if (o.min === min && o.max === max)
                return o.label
        return (min > 0 ? min + "+" : "") + (max > 0 ? " ≤" + max : "") + " votes"
    }
    readonly property var activeChips: {
        const chips = []
        if (filters.type !== "All")
            chips.push({ key: "type", label: filters.type, clear: { type: "All" } })
        const genres = filters.genres || []
        for (let i = 0; i < genres.length; ++i) {
            const rest = genres.filter(g => g !== genres[i])
            chips.push({ key: "genre_" + genres[i], label: genres[i] + (markExtraGenres && i >= 3 ? " •" : ""),
                         clear: { genres: rest } })
        }
        if (filters.yearFrom !== null || filters.yearTo !== null)
            chips.push({ key: "years", label: (filters.yearFrom !== null ? filters.yearFrom : "…") + "–"
                                             + (filters.yearTo !== null ? filters.yearTo : "…"),
                         clear: { yearFrom: null, yearTo: null } })
        if (filters.minRating > 0)
            chips.push({ key: "rating", label: filters.minRating + "+ rating", clear: { minRating: 0 } })
        if (filters.minVotes > 0)
            chips.push({ key: "minVotes", label: filters.minVotes + "+ votes", clear: { minVotes: 0 } })
        if (filters.maxVotes > 0)
            chips.push({ key: "maxVotes", label: "≤ " + filters.maxVotes + " votes", clear: { maxVotes: 0 } })
        return chips
    }

    component Chip: Tactile {
        id: chip
        property string label
        property bool selected: false
        property bool removable: false
        width: chipRow.implicitWidth + 24
        height: 32
        focusRadius: 16
        Accessible.name: label
        Accessible.checked: selected
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: chip.selected ? AppColors.fg : "transparent"
            border.width: 1
            border.color: chip.selected ? AppColors.fg : AppColors.border
            Behavior on color { ColorAnimation { duration: 160 } }
        }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            AppText {
                text: chip.label
                font: AppTypography.body(12.5, { weight: 500 })
                color: chip.selected ? AppColors.bg : AppColors.fg
            }
            AppText {
                visible: chip.removable
                text: "×"
                font: AppTypography.body(13, { weight: 600 })
                color: chip.selected ? AppColors.bg : AppColors.muted
            }
        }
    }
    component Heading: AppText {
        font: AppTypography.body(12, { weight: 600 })
        color: AppColors.muted
    }

    Flow {
        objectName: "toolbarButtons"
        visible: root.buttonRow
        width: root.width
        spacing: 8
        Chip {
            objectName: "toolbarFilter"
            label: root.activeCount > 0 ? "Filter · " + root.activeCount : "Filter"
            selected: root.panel === "filter"
            onTap: root.panel = root.panel === "filter" ? "" : "filter"
        }
        Chip {
            objectName: "toolbarSort"
            label: root.filters.sort === "Default" ? "Sort" : root.filters.sort
            selected: root.panel === "sort"
            onTap: root.panel = root.panel === "sort" ? "" : "sort"
        }
        Chip {
            objectName: "toolbarClear"
            visible: root.anyChoice
            label: "Clear"
            onTap: root.picked({ type: "All", genres: [], yearFrom: null, yearTo: null, minRating: 0, minVotes: 0,
                                  maxVotes: 0, sort: "Default", order: "desc" })
        }
    }

    Flow {
        objectName: "toolbarChips"
        visible: root.activeChips.length > 0
        width: root.width
        spacing: 6
        Repeater {
            model: root.activeChips
            Chip {
                required property var modelData
                objectName: "activeChip_" + modelData.key
                label: modelData.label
                removable: true
                onTap: root.emitWith(modelData.clear)
            }
        }
    }

    Column {
        objectName: "filterPanel"
        visible: root.panel === "filter"
        width: root.width
        spacing: 8
        Heading { text: "Type" }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: ["All", "Movie", "TV Show", "Anime", "Asian"]
                Chip {
                    required property string modelData
                    objectName: "filterType_" + modelData
                    label: modelData
                    selected: root.filters.type === modelData
                    onTap: root.emitWith({ type: modelData })
                }
            }
        }
        Heading { text: "Genres"; visible: root.genreNames.length > 0 }
        Flow {
            visible: root.genreNames.length > 0
            width: parent.width
            spacing: 6
            Repeater {
                model: root.genreNames
                Chip {
                    required property string modelData
                    objectName: "filterGenre_" + modelData
                    label: modelData
                    selected: (root.filters.genres || []).indexOf(modelData) >= 0
                    onTap: root.toggleGenre(modelData)
                }
            }
        }
        Heading { text: "Years" }
        Row {
            spacing: 8
            AppTextField {
                objectName: "filterYearFrom"
                width: 110
                hint: "From"
                text: root.filters.yearFrom !== null ? String(root.filters.yearFrom) : ""
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: 1870; top: 2100 }
                onEditingFinished: root.emitWith({ yearFrom: acceptableInput ? parseInt(text) : null })
            }
            AppTextField {
                objectName: "filterYearTo"
                width: 110
                hint: "To"
                text: root.filters.yearTo !== null ? String(root.filters.yearTo) : ""
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: 1870; top: 2100 }
                onEditingFinished: root.emitWith({ yearTo: acceptableInput ? parseInt(text) : null })
            }
        }
        Heading { text: "Minimum rating" }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: [0, 5, 6, 7, 8, 9]
                Chip {
                    required property int modelData
                    objectName: "filterRating_" + modelData
                    label: modelData === 0 ? "Any" : modelData + "+"
                    selected: root.filters.minRating === modelData
                    onTap: root.emitWith({ minRating: modelData })
                }
            }
        }
        Heading { text: "Votes" }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: root.voteOptions
                Chip {
                    required property var modelData
                    required property int index
                    objectName: "filterVotes_" + index
                    label: modelData.label
                    selected: root.filters.minVotes === modelData.min && root.filters.maxVotes === modelData.max
                    onTap: root.emitWith({ minVotes: modelData.min, maxVotes: modelData.max })
                }
            }
        }
    }

    Column {
        objectName: "sortPanel"
        visible: root.panel === "sort"
        width: root.width
        spacing: 8
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: ["Default", "Rating", "Year", "Votes", "Title", "Runtime"]
                Chip {
                    required property string modelData
                    objectName: "sortName_" + modelData
                    label: modelData
                    selected: root.filters.sort === modelData
                    onTap: root.emitWith({ sort: modelData })
                }
            }
        }
        Row {
            visible: root.filters.sort !== "Default"
            spacing: 6
            Chip {
                objectName: "sortOrder_desc"
                label: "Desc"
                selected: root.filters.order !== "asc"
                onTap: root.emitWith({ order: "desc" })
            }
            Chip {
                objectName: "sortOrder_asc"
                label: "Asc"
                selected: root.filters.order === "asc"
                onTap: root.emitWith({ order: "asc" })
            }
        }
    }
}
