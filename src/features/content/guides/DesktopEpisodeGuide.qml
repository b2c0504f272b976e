import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Premium

// "Seasons & Episodes" of a series on the wide page: a header with the season picker, then a
// rail of episode cards (or the locked, empty, loading or error pane).
Column {
    id: root
    objectName: "desktopEpisodeGuide"
    property alias contentId: guide.contentId
    property alias title: guide.title
    property alias seasonCount: guide.seasonCount
    property alias episodeCount: guide.episodeCount
    readonly property alias controller: guide
    // The rail's height follows the text scale: the still plus two lines of text.
    readonly property real railHeight: 161.5 + AppTypography.textScale * 18.2 + AppTypography.textScale * 15.6

    spacing: 20

    EpisodeGuideController {
        id: guide
        compact: false
    }

    function openPremium() { PremiumOpener.open(root) }

    // Header: the title, the count, and the picker at the right; a thin rule under it.
    Item {
        width: root.width
        height: Math.max(36, heading.implicitHeight) + 13
        Row {
            id: headingRow
            spacing: 10
            width: root.width - (picker.visible ? picker.width + 12 : 0)
            height: Math.max(36, heading.implicitHeight)
            AppText {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Seasons & Episodes"
                font: AppTypography.head(20, { weight: 600 })
            }
            AppText {
                objectName: "guideCountLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                width: Math.min(implicitWidth, headingRow.width - heading.implicitWidth - 10)
                text: guide.countLabel
                color: AppColors.muted
                font: AppTypography.body(13)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        RailDropdown {
            id: picker
            objectName: "guidePicker"
            visible: guide.pickerOptions.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: headingRow.verticalCenter
            options: guide.pickerOptions.length > 0 ? guide.pickerOptions : [{ value: "", label: "" }]
            selected: guide.pickerSelected
            onPicked: value => guide.view === "locked" ? guide.pickLockedSeason(value) : guide.pickSeason(value)
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppColors.alpha(AppColors.border, 0.6)
        }
    }

    // The pane, made afresh whenever its key changes, fading in.
    Item {
        id: paneHolder
        objectName: "guidePane"
        width: root.width
        height: paneColumn.implicitHeight
        clip: heightAnimation.running
        Behavior on height {
            NumberAnimation { id: heightAnimation; duration: Motion.animationsOff ? 1 : 300; easing.type: Easing.OutCubic }
        }
        Column {
            id: paneColumn
            width: parent.width
            Repeater {
                model: [guide.paneKey]
                Loader {
                    width: paneColumn.width
                    sourceComponent: {
                        switch (guide.view) {
                        case "":
                        case "loading": return loadingPane
                        case "failed": return failedPane
                        case "locked": return lockedPane
                        case "empty": return barePane
                        }
                        switch (guide.seasonPane) {
                        case "error": return listErrorPane
                        case "loading": return listLoadingPane
                        case "empty": return listEmptyPane
                        case "episodes": return railPane
                        }
                        return barePane
                    }
                    opacity: 0
                    Component.onCompleted: opacity = 1
                    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                }
            }
        }
    }

    Component {
        id: loadingPane
        SkeletonGuideRail { count: 4; railHeight: root.railHeight; implicitHeight: root.railHeight }
    }
    Component {
        id: failedPane
        GuideError { width: root.width; onRetry: guide.retry() }
    }
    Component {
        id: barePane
        GuideNote { width: root.width; text: "This series has nothing to stream yet." }
    }
    Component {
        id: listErrorPane
        GuideError { width: root.width; onRetry: guide.retryEpisodes() }
    }
    Component {
        id: listLoadingPane
        SkeletonGuideRail { count: guide.skeletonCount; railHeight: root.railHeight; implicitHeight: root.railHeight }
    }
    Component {
        id: listEmptyPane
        GuideNote { width: root.width; text: "This season has no episodes to stream yet." }
    }
    Component {
        id: railPane
        GuideRail {
            objectName: "episodeRail"
            width: root.width
            height: root.railHeight
            implicitHeight: root.railHeight
            count: guide.episodes.length
            openingIndex: guide.openingIndex
            card: Item {
                required property int index
                readonly property var entry: guide.episodes[index] || ({})
                width: 276
                height: root.railHeight
                EpisodeGuideCard {
                    index: parent.index
                    title: parent.entry.title || ""
                    subtitle: parent.entry.subtitle || ""
                    imageUrl: parent.entry.image || ""
                    progress: parent.entry.progress === undefined ? -1 : parent.entry.progress
                    busy: parent.entry.busy === true
                    onTap: guide.play(parent.index)
                }
            }
        }
    }
    Component {
        id: lockedPane
        Column {
            width: root.width
            spacing: 14
            readonly property var entries: guide.lockedEpisodes
            CrownNote {
                visible: parent.entries.length > 0 || !guide.lockedSeasonBare
                onTap: root.openPremium()
            }
            SkeletonGuideRail {
                visible: parent.entries.length === 0 && !guide.lockedSeasonBare
                count: 4
                railHeight: root.railHeight
            }
            Invitation {
                visible: parent.entries.length === 0 && guide.lockedSeasonBare
                width: root.width
                countLabel: guide.countLabel
                onTap: root.openPremium()
            }
            GuideRail {
                objectName: "lockedRail"
                visible: parent.entries.length > 0
                width: root.width
                height: visible ? root.railHeight : 0
                count: parent.entries.length
                card: Item {
                    required property int index
                    readonly property var entry: guide.lockedEpisodes[index] || ({})
                    width: 276
                    height: root.railHeight
                    EpisodeGuideCard {
                        index: parent.index
                        title: parent.entry.title || ""
                        subtitle: parent.entry.subtitle || ""
                        imageUrl: parent.entry.image || ""
                        locked: true
                        onTap: root.openPremium()
                    }
                }
            }
        }
    }
}
