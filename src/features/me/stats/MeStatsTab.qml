import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Widgets
import Quintaro.Me.Stats

// The Stats tab: the canon milestones the tab loads itself, then the cards drawn from the
// statistics record the Me screen hands in (null until it has one: the skeleton).
Item {
    id: root
    objectName: "meStatsTab"
    property var stats: null
    readonly property alias controller: ctl

    width: parent ? parent.width : implicitWidth
    implicitHeight: ctl.hasStats ? cards.implicitHeight : skeleton.height

    readonly property color amber: "#E8A13A"
    readonly property color clay: "#D2714E"
    readonly property color sage: "#9BAA82"
    readonly property color lavender: "#B49CC9"
    readonly property color sand: "#E4CFA6"

    MeStatsTabController {
        id: ctl
        stats: root.stats
        Component.onCompleted: start()
    }

    // The placeholders are made only while they show: a tab opened with its record (the usual
    // case) makes none.
    Loader {
        id: skeleton
        active: !ctl.hasStats
        visible: active
        width: root.width
        height: 240 + 220 + 220 + 40
        sourceComponent: SkeletonShimmer {
            objectName: "statsSkeleton"
            width: root.width
            height: skeleton.height
            Column {
                width: root.width
                spacing: 20
                Skeleton { width: parent.width; height: 240; radius: 24 }
                Skeleton { width: parent.width; height: 220; radius: 24 }
                Skeleton { width: parent.width; height: 220; radius: 24 }
            }
        }
    }

    Column {
        id: cards
        visible: ctl.hasStats
        width: root.width
        spacing: 20

        StatsCard {
            objectName: "milestonesCard"
            visible: !ctl.milestonesFailed
            title: "Milestones"
            subtitle: "How far you've made it through the canon — tap a ring to see the films"
            icon: StatsIcons.podiumStar
            colour: AppColors.accent
            Column {
                width: parent.width
                readonly property real cellWidth: (width - 16) / 2
                Loader {
                    id: ringSkeleton
                    // Not before the controller has asked: milestones it keeps from an earlier
                    // visit come with its start, and the placeholders would be made for nothing.
                    active: ctl.started && !ctl.milestonesLoaded
                    visible: active
                    width: parent.width
                    height: active ? 3 * (116 + 12 + 12) + 2 * 28 : 0
                    sourceComponent: SkeletonShimmer {
                        objectName: "ringSkeleton"
                        width: ringSkeleton.width
                        height: ringSkeleton.height
                        Grid {
                            columns: 2
                            columnSpacing: 16
                            rowSpacing: 28
                            Repeater {
                                model: 6
                                Column {
                                    width: cards.width > 0 ? (root.width - 36 - 16) / 2 : 0
                                    spacing: 12
                                    Skeleton { anchors.horizontalCenter: parent.horizontalCenter; width: 116; height: 116; radius: 58 }
                                    Skeleton { width: parent.width * 0.7; height: 12; radius: 4 }
                                }
                            }
                        }
                    }
                }
                Grid {
                    id: rings
                    objectName: "ringGrid"
                    visible: ctl.milestonesLoaded
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 28
                    Repeater {
                        model: ctl.shownMilestones
                        Item {
                            id: cell
                            required property var modelData
                            required property int index
                            width: (cards.width - 36 - 16) / 2
                            height: ring.implicitHeight
                            MilestoneRing {
                                id: ring
                                objectName: "milestoneRing"
                                anchors.horizontalCenter: parent.horizontalCenter
                                size: 116
                                title: cell.modelData.title
                                subtitle: cell.modelData.subtitle
                                total: cell.modelData.total
                                watched: cell.modelData.watched
                                pct: cell.modelData.pct
                                onTapAction: () => ctl.openMilestoneAt(ring, cell.index)
                            }
                        }
                    }
                }
                Item { width: 1; height: 20; visible: ctl.milestonesButton !== "" }
                ShowMoreButton {
                    objectName: "milestonesButton"
                    visible: ctl.milestonesButton !== ""
                    label: ctl.milestonesButton
                    onTap: ctl.milestonesButtonTapped()
                }
            }
        }

        StatsCard {
            objectName: "ratingsCard"
            title: "Your ratings"
            subtitle: "How you score what you watch"
            icon: StatsIcons.star
            colour: AppColors.accent
            summary: ctl.hasRatings ? ratingsSummary : null
            Column {
                width: parent.width
                StatColumns { columns: ctl.ratingColumns; colour: root.amber; chartHeight: 160 }
                FillsIn { visible: !ctl.hasRatings; topGap: 12 }
            }
        }
        Component {
            id: ratingsSummary
            Row {
                spacing: 6
                AppText {
                    id: avg
                    objectName: "ratingAverage"
                    text: ctl.ratingAverage
                    font: AppTypography.head(24, { weight: 600 })
                    color: AppColors.accent
                }
                AppText {
                    objectName: "ratingCount"
                    anchors.baseline: avg.baseline
                    text: ctl.ratingCount
                    font: AppTypography.body(11.5)
                    color: AppColors.muted
                }
            }
        }

        StatsCard {
            title: "Your watching rhythm"
            subtitle: "Titles watched · last 12 months"
            icon: StatsIcons.calendar
            colour: root.amber
            StatColumns { objectName: "rhythmColumns"; columns: ctl.rhythm; colour: root.amber; chartHeight: 170 }
        }

        StatsCard {
            title: "Genres · Countries · Languages"
            subtitle: "Most watched across your library"
            icon: StatsIcons.podiumStar
            colour: root.sage
            Column {
                width: parent.width
                spacing: 26
                StatsGroup { objectName: "genresGroup"; label: "Genres"; icon: StatsIcons.sparkles; bars: ctl.genres; colour: root.amber }
                StatsGroup { objectName: "countriesGroup"; label: "Countries"; icon: StatsIcons.globe; bars: ctl.countries; colour: root.sage }
                StatsGroup { objectName: "languagesGroup"; label: "Languages"; icon: StatsIcons.bookmark; bars: ctl.languages; colour: root.lavender }
            }
        }

        StatsCard {
            objectName: "castCard"
            title: "Cast you watch most"
            subtitle: "Ranked by films you have watched"
            icon: StatsIcons.videoCamera
            colour: root.clay
            StatsPeople {
                people: ctl.cast
                buttonLabel: ctl.castButton
                onPersonTapped: (id, name, photo) => ctl.openPersonOf(root, id, name, photo)
                onButtonTapped: ctl.toggleCast()
            }
        }

        // The cards past the cast come a moment after the first frame, made in slices between
        // frames: the first screenful never waits for them, and what is on screen does not move
        // when they come (they only lengthen the page below it).
        Loader {
            id: laterCards
            objectName: "laterStatsCards"
            width: root.width
            visible: status === Loader.Ready
            asynchronous: true
            sourceComponent: laterCardsComponent
        }
    }

    Component {
        id: laterCardsComponent
        Column {
            // Its own width while it is made, before the loader sizes it: the bar lists measure
            // their bars against it.
            width: root.width
            spacing: 20
            StatsCard {
                objectName: "directorsCard"
                title: "Directors you watch most"
                subtitle: "Ranked by films you have watched"
                icon: StatsIcons.megaphone
                colour: root.lavender
                StatsPeople {
                    people: ctl.directors
                    buttonLabel: ctl.directorsButton
                    onPersonTapped: (id, name, photo) => ctl.openPersonOf(root, id, name, photo)
                    onButtonTapped: ctl.toggleDirectors()
                }
            }

            StatsCard {
                title: "What you watch"
                subtitle: "By content type"
                icon: StatsIcons.videoCamera
                colour: root.amber
                StatBarList { objectName: "typeBars"; bars: ctl.whatYouWatch; colour: root.amber }
            }

            StatsCard {
                title: "Across the decades"
                subtitle: "Films by era"
                icon: StatsIcons.mug
                colour: root.lavender
                Column {
                    width: parent.width
                    FillsIn { visible: decadeColumns.count === 0 }
                    StatColumns { id: decadeColumns; columns: ctl.decades; colour: root.lavender; chartHeight: 150 }
                }
            }

            StatsCard {
                title: "Your week"
                subtitle: "Watches by weekday"
                icon: StatsIcons.calendarDots
                colour: root.sage
                StatColumns { objectName: "weekColumns"; columns: ctl.week; colour: root.sage; chartHeight: 150; abbreviate: true }
            }

            StatsCard {
                title: "Watchlist growth"
                subtitle: "Titles saved · last 12 months"
                icon: StatsIcons.bookmark
                colour: root.sand
                StatColumns { columns: ctl.watchlistGrowth; colour: root.sand; chartHeight: 140; abbreviate: true }
            }

            StatsCard {
                title: "Your taste fingerprint"
                subtitle: "The themes that recur across what you watch"
                icon: StatsIcons.sparkles
                colour: root.sage
                Column {
                    width: parent.width
                    FillsIn { visible: tasteBars.barCount === 0 }
                    StatBarList { id: tasteBars; bars: ctl.tasteTags; colour: root.sage; gradientColours: [root.sage, root.lavender] }
                }
            }

            StatsCard {
                title: "Top tags"
                subtitle: "Advanced tags across your watched titles"
                icon: StatsIcons.priceTag
                colour: root.clay
                Column {
                    width: parent.width
                    FillsIn { visible: topTagBars.barCount === 0 }
                    StatBarList { id: topTagBars; objectName: "topTagBars"; bars: ctl.topTags; colour: root.clay; gradientColours: [root.amber, root.clay] }
                }
            }
        }
    }
}
