import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The subtitle sections at the end of the sheet: the library subtitles of the film, of the open
// folder's episodes or of the series by season, and the film's further subtitles by language.
Column {
    id: root
    required property var controller
    readonly property string section: controller.subtitleSection
    property int selectedSeason: -1
    readonly property var seasons: controller.seriesSubtitleSeasons
    readonly property int shownSeason: {
        for (let i = 0; i < seasons.length; ++i)
            if (seasons[i].season === selectedSeason)
                return selectedSeason
        return seasons.length > 0 ? seasons[0].season : -1
    }
    readonly property var entries: section === "series" ? controller.seriesSubtitleEntries(shownSeason)
                                                         : controller.subtitleEntries
    property var expanded: ({})

    visible: section.length > 0
    spacing: 16

    Column {
        objectName: "subtitleSection"
        width: parent.width
        spacing: 8
        AppText {
            text: "SUBTITLES"
            color: AppColors.muted
            font: AppTypography.body(11.5, { weight: 600, letterSpacing: 1 })
        }
        Flickable {
            objectName: "subtitleSeasons"
            visible: root.section === "series" && root.seasons.length > 1
            width: parent.width
            height: seasonChips.implicitHeight
            contentWidth: seasonChips.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: seasonChips
                spacing: 8
                Repeater {
                    model: root.seasons
                    DownloadChip {
                        required property var modelData
                        objectName: "subSeason_" + modelData.season
                        label: "Season " + modelData.season
                        count: modelData.count
                        selected: modelData.season === root.shownSeason
                        onChosen: root.selectedSeason = modelData.season
                    }
                }
            }
        }
        AppText {
            objectName: "noLibrarySubtitles"
            visible: root.entries.length === 0
            text: "No subtitles in the library yet"
            color: AppColors.muted
            font: AppTypography.body(13)
        }
        Repeater {
            model: root.entries
            SubtitleRow {
                required property var modelData
                width: root.width
                entry: modelData
                sheet: root.controller
            }
        }
    }

    Column {
        objectName: "moreSubtitles"
        readonly property var groups: root.controller.moreSubtitleGroups
        visible: root.section === "film" && groups.length > 0
        width: parent.width
        spacing: 8
        AppText {
            text: "MORE SUBTITLES"
            color: AppColors.muted
            font: AppTypography.body(11.5, { weight: 600, letterSpacing: 1 })
        }
        AppText {
            objectName: "moreSubtitlesCount"
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.groups.length + " " + (parent.groups.length === 1 ? "language" : "languages")
                  + " from OpenSubtitles and our releases \u00b7 Premium"
            color: AppColors.muted
            font: AppTypography.body(12)
        }
        Repeater {
            model: parent.groups
            Column {
                id: group
                required property var modelData
                readonly property bool open: root.expanded[modelData.language] === true
                width: root.width
                spacing: 8
                Tactile {
                    objectName: group.modelData.key
                    width: parent.width
                    height: 44
                    pressedScale: 0.99
                    focusRadius: 12
                    Accessible.name: group.modelData.name + ", " + group.modelData.rows.length + " "
                                     + (group.modelData.rows.length === 1 ? "option" : "options")
                    Accessible.checkable: true
                    Accessible.checked: group.open
                    onTap: {
                        const next = Object.assign({}, root.expanded)
                        if (group.open)
                            delete next[group.modelData.language]
                        else
                            next[group.modelData.language] = true
                        root.expanded = next
                    }
                    Rectangle { anchors.fill: parent; radius: 12; color: AppColors.control }
                    AppText {
                        x: 14
                        width: parent.width - x - countText.width - 50
                        anchors.verticalCenter: parent.verticalCenter
                        text: group.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: AppTypography.body(13.5, { weight: 600 })
                    }
                    AppText {
                        id: countText
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: group.modelData.rows.length + " " + (group.modelData.rows.length === 1 ? "option" : "options")
                        color: AppColors.muted
                        font: AppTypography.body(12)
                    }
                    AppIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        icon: SheetIcons.chevronRight
                        rotation: group.open ? -90 : 90
                        size: 14
                        color: AppColors.muted
                    }
                }
                Repeater {
                    model: group.open ? group.modelData.rows : []
                    SubtitleRow {
                        required property var modelData
                        objectName: modelData.rowKey
                        width: root.width
                        entry: modelData
                        sheet: root.controller
                    }
                }
            }
        }
    }
}
