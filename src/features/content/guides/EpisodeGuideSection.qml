import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Premium

// "Seasons & Episodes" of a series on the narrow page: season chips over one row per episode.
// A film draws nothing and asks for nothing.
Column {
    id: root
    objectName: "episodeGuideSection"
    property alias contentId: guide.contentId
    property alias title: guide.title
    property alias seasonCount: guide.seasonCount
    property alias episodeCount: guide.episodeCount
    property string contentType
    readonly property bool isSeries: contentType.length > 0 && contentType !== "MOVIE"
    readonly property alias controller: guide

    visible: isSeries
    height: isSeries ? implicitHeight : 0
    spacing: 16

    EpisodeGuideController {
        id: guide
        compact: true
    }

    function openPremium() { PremiumOpener.open(root) }

    // Header: a small pill, the title and the count, with a rule under it.
    Item {
        width: root.width
        height: header.height + 24
        Row {
            id: header
            y: 12
            width: parent.width
            height: Math.max(20, heading.implicitHeight)
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 16
                radius: 2
                color: AppColors.fg
            }
            AppText {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Seasons & Episodes"
                font: AppTypography.head(16, { weight: 500, letterSpacing: -0.2 })
            }
            AppText {
                objectName: "guideCountLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                width: Math.max(0, header.width - 4 - 8 - heading.implicitWidth - 8)
                text: guide.countLabel
                color: AppColors.muted
                font: AppTypography.body(13)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppColors.alpha(AppColors.border, 0.5)
        }
    }

    Column {
        id: paneHolder
        objectName: "guidePane"
        width: root.width
        Repeater {
            model: root.isSeries ? [guide.paneKey] : []
            Loader {
                width: paneHolder.width
                sourceComponent: {
                    switch (guide.view) {
                    case "premium": return premiumPane
                    case "locked": return lockedPane
                    case "empty": return emptyPane
                    case "failed": return failedPane
                    }
                    return loadingPane
                }
                opacity: 0
                Component.onCompleted: opacity = 1
                Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
            }
        }
    }

    Component {
        id: loadingPane
        SkeletonShimmer {
            objectName: "guideSkeleton"
            width: root.width
            implicitHeight: skeletonColumn.implicitHeight
            Column {
                id: skeletonColumn
                width: root.width
                spacing: 14
                Row {
                    spacing: 8
                    Repeater { model: 3; Skeleton { width: 92; height: 34; radius: 17 } }
                }
                RowsSkeleton { width: root.width; count: 6 }
            }
        }
    }
    Component {
        id: emptyPane
        GuideNote { width: root.width; text: "This series has nothing to stream yet." }
    }
    Component {
        id: failedPane
        GuideError { width: root.width; onRetry: guide.retry() }
    }
    Component {
        id: premiumPane
        Column {
            width: root.width
            SeasonChips {
                visible: guide.chipLabels.length > 1
                width: root.width
                labels: guide.chipLabels
                selectedIndex: guide.selectedChip
                onChosen: index => guide.pickChip(index)
            }
            Item { visible: guide.chipLabels.length > 1; width: 1; height: 14 }
            GuideError {
                visible: guide.seasonPane === "error"
                width: root.width
                onRetry: guide.retryEpisodes()
            }
            SkeletonShimmer {
                visible: guide.seasonPane === "loading"
                width: root.width
                implicitHeight: visible ? loadingRows.implicitHeight : 0
                RowsSkeleton { id: loadingRows; width: root.width; count: guide.skeletonCount }
            }
            GuideNote {
                visible: guide.seasonPane === "empty"
                width: root.width
                text: "This season has no episodes to stream yet."
            }
            Repeater {
                model: guide.seasonPane === "episodes" ? guide.episodes.length : 0
                EpisodeRow {
                    required property int index
                    readonly property var entry: guide.episodes[index] || ({})
                    width: root.width
                    number: entry.number || index + 1
                    title: entry.title || ""
                    subtitle: entry.subtitle || ""
                    progress: entry.progress === undefined ? -1 : entry.progress
                    busy: entry.busy === true
                    rowEnabled: !guide.launching
                    onActivated: guide.play(index)
                }
            }
        }
    }
    Component {
        id: lockedPane
        Column {
            width: root.width
            CrownNote { onTap: root.openPremium() }
            Item { width: 1; height: 14 }
            SeasonChips {
                visible: guide.chipLabels.length > 1
                width: root.width
                labels: guide.chipLabels
                selectedIndex: guide.selectedChip
                onChosen: index => guide.pickChip(index)
            }
            Item { visible: guide.chipLabels.length > 1; width: 1; height: 14 }
            Repeater {
                model: guide.lockedEpisodes.length
                EpisodeRow {
                    required property int index
                    readonly property var entry: guide.lockedEpisodes[index] || ({})
                    width: root.width
                    number: entry.number || 0
                    title: entry.title || ""
                    subtitle: entry.subtitle || ""
                    onActivated: root.openPremium()
                }
            }
            GuideNote {
                visible: guide.lockedEpisodes.length === 0 && guide.lockedSeasonBare
                width: root.width
                text: "No episode details for this season yet."
            }
            SkeletonShimmer {
                visible: guide.lockedEpisodes.length === 0 && !guide.lockedSeasonBare
                width: root.width
                implicitHeight: visible ? lockedRows.implicitHeight : 0
                RowsSkeleton { id: lockedRows; width: root.width; count: 6 }
            }
        }
    }
}
