import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content
import Quintaro.Content.Sections
import Quintaro.Content.Guides

// The page of one film or series: the top bar, the hero (a full-height stage on the wide layout,
// a 16:9 header on the narrow one), then the lede, credits, ratings, reviews and similar titles.
// Each section draws its own state from the page's controller. What lies below the credits is
// built after the page first shows.
Item {
    id: root
    objectName: "ContentDetailScreen"
    property double contentId: 0
    property string title
    property string backdropUrl

    readonly property alias page: controller
    readonly property bool wide: DesktopShell.wide
    // The stage stands only while the page has a detail or may still get one.
    readonly property bool stage: wide && !controller.detailFailed
    readonly property real sidePadding: wide ? 32 : 16
    readonly property real innerWidth: width - 2 * sidePadding
    // Every section of the body is built (the lower ones follow the first frame).
    readonly property bool sectionsBuilt: body.built

    ContentDetailController {
        id: controller
        contentId: root.contentId
        titleHint: root.title
        backdropHint: root.backdropUrl
        view: root
    }
    // Set once the controller has started: a detail it already holds (a warm cache answers at
    // once) comes before the placeholder would, and the page then never makes the placeholder.
    property bool started: false
    Component.onCompleted: {
        controller.start()
        started = true
    }

    Component {
        id: media
        Item {
            // Keyed by the video, else the title: a different trailer gets a fresh hero. Made
            // once the controller has started, so a warm detail's video does not replace a hero
            // made a moment before for the title alone.
            Loader {
                id: heroLoader
                anchors.fill: parent
                readonly property string key: controller.youTubeId.length > 0 ? controller.youTubeId
                                                                              : "title:" + root.contentId
                onKeyChanged: {
                    if (!root.started)
                        return
                    active = false
                    active = true
                }
                sourceComponent: root.started ? heroComponent : null
            }
            Component {
                id: heroComponent
                DetailHero {
                    objectName: "detailHero"
                    youTubeId: controller.youTubeId
                    DetailBackdrop {
                        objectName: "heroBackdrop"
                        anchors.fill: parent
                        visible: controller.hasDetail || root.backdropUrl.length > 0
                        url: controller.backdropUrl
                    }
                }
            }
            // Only while the page waits for its detail: a warm one never makes it.
            Loader {
                anchors.fill: parent
                active: root.started && !controller.hasDetail && root.backdropUrl.length === 0
                        && !controller.detailFailed
                sourceComponent: HeroSkeleton {}
            }
            Rectangle {
                anchors.fill: parent
                visible: !controller.hasDetail && root.backdropUrl.length === 0 && controller.detailFailed
                color: AppColors.placeholder
            }
        }
    }

    Flickable {
        id: flick
        objectName: "detailScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + DockMetrics.clearance + 32
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            width: flick.width

            DetailTopBar {
                width: parent.width
            }

            // Hero: the stage with the lede on the wide layout, else a 16:9 box.
            HeroStage {
                id: heroStage
                objectName: "heroStage"
                visible: root.stage
                width: parent.width
                stageHeight: DetailLayout.stageHeight(root.Window.height)
                Loader {
                    anchors.fill: parent
                    active: root.stage
                    sourceComponent: media
                }
                lede: Item {
                    width: heroStage.width
                    height: ledeLoader.height + 40
                    Loader {
                        id: ledeLoader
                        x: root.sidePadding
                        width: root.innerWidth
                        active: root.stage
                        sourceComponent: controller.hasDetail ? stageLede
                                                              : root.started ? stageLedeSkeleton : null
                    }
                }
            }
            Item {
                id: header
                objectName: "heroHeader"
                visible: !root.stage
                width: parent.width
                height: width * 9 / 16
                Loader {
                    anchors.fill: parent
                    active: !root.stage
                    sourceComponent: media
                }
            }

            Item { width: 1; height: root.stage ? 8 : 20 }

            // Body.
            Item {
                id: body
                x: root.sidePadding
                width: root.innerWidth
                height: controller.hasDetail ? details.height : placeholder.height

                // While there is no detail: its skeleton, or the failure.
                Loader {
                    id: placeholder
                    active: root.started && !controller.hasDetail
                    width: parent.width
                    sourceComponent: controller.detailFailed ? errorComponent : skeletonComponent
                }
                Component {
                    id: skeletonComponent
                    DetailSkeleton {
                        titleHint: root.title.length > 0 ? root.title : null
                        heroStage: root.stage
                        wide: root.wide
                    }
                }
                Component {
                    id: errorComponent
                    DetailError {
                        objectName: "detailError"
                        onRetry: controller.retryDetail()
                    }
                }
                Loader {
                    id: detailsLoader
                    active: controller.hasDetail
                    width: parent.width
                    sourceComponent: detailsComponent
                }
                readonly property Item details: detailsLoader.item ? detailsLoader.item : emptyDetails
                readonly property bool built: detailsLoader.item ? detailsLoader.item.lateBuilt : false
                Item { id: emptyDetails; height: 0 }
            }
        }
    }

    Component {
        id: stageLede
        HeroLede {
            page: controller
            wide: true
            withActions: false
        }
    }
    Component {
        id: stageLedeSkeleton
        HeroLedeSkeleton {
            titleHint: root.title.length > 0 ? root.title : null
        }
    }

    Component {
        id: detailsComponent
        Column {
            objectName: "detailBody"
            spacing: 40
            // The wide page has its lede on the stage and its actions here; the narrow one has
            // both here. Only the layout's own is made.
            Loader {
                active: root.wide
                visible: active
                width: DetailLayout.capped(true, parent.width)
                sourceComponent: PageActions {
                    objectName: "pageActions"
                    page: controller
                }
            }
            Loader {
                active: !root.wide
                visible: active
                width: parent.width
                sourceComponent: HeroLede {
                    page: controller
                    wide: false
                    withActions: true
                }
            }
            Loader {
                objectName: "guideSlot"
                active: controller.isSeries
                visible: active
                width: parent.width
                sourceComponent: root.wide ? desktopGuide : compactGuide
            }
            DetailMeta {
                width: parent.width
                detail: controller.detail
            }
            DetailCredits {
                objectName: "detailCredits"
                width: parent.width
                detail: controller.detail
                contentId: controller.contentId
                wide: root.wide
            }
            // Below the credits, out of the first view: built in the background while the page
            // shows, each in its turn. They only add height under what is already there, so
            // nothing on screen moves when they arrive.
            LateSection {
                id: ratingsSlot
                width: parent.width
                shows: (controller.ratings.sources || []).length > 0
                sourceComponent: ratingsComponent
            }
            LateSection {
                id: reviewsSlot
                width: parent.width
                after: ratingsSlot
                sourceComponent: reviewsComponent
            }
            LateSection {
                id: similarSlot
                width: parent.width
                shows: !controller.similarLoaded || controller.similar.length > 0
                after: reviewsSlot
                sourceComponent: similarComponent
            }
            readonly property bool lateBuilt: similarSlot.built
        }
    }
    Component {
        id: ratingsComponent
        RatingsStrip {
            objectName: "ratingsStrip"
            visible: (controller.ratings.sources || []).length > 0
            sources: controller.ratings.sources || []
            meanRating: controller.ratings.meanRating === undefined ? null : controller.ratings.meanRating
            voters: controller.ratings.voters === undefined ? null : controller.ratings.voters
        }
    }
    Component {
        id: reviewsComponent
        DetailReviews {
            objectName: "detailReviews"
            page: controller
            wide: root.wide
        }
    }
    Component {
        id: similarComponent
        MoreLikeThis {
            objectName: "moreLikeThis"
            loaded: controller.similarLoaded
            items: controller.similar
        }
    }

    Component {
        id: desktopGuide
        DesktopEpisodeGuide {
            contentId: root.page.contentId
            title: root.page.detailTitle
            seasonCount: root.page.seasonCount
            episodeCount: root.page.episodeCount
            Component.onCompleted: {
                root.page.attachGuide(this.controller)
                this.controller.start()
            }
        }
    }
    Component {
        id: compactGuide
        EpisodeGuideSection {
            contentId: root.page.contentId
            title: root.page.detailTitle
            contentType: root.page.contentType
            seasonCount: root.page.seasonCount
            episodeCount: root.page.episodeCount
            Component.onCompleted: {
                root.page.attachGuide(this.controller)
                if (isSeries)
                    this.controller.start()
            }
        }
    }
}
