import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Home

// "Your Next Watch": a loading face, the chosen shelf as a poster rail (with tabs when there are
// several), or a locked face that invites the viewer to sign in, or to mark and rate titles.
Item {
    id: root
    required property HomeSection section
    required property HomeController controller
    readonly property var next: section
    readonly property string view: next ? next.view : "loading"

    width: parent ? parent.width : 0
    implicitHeight: face.item ? face.item.implicitHeight : 0
    height: implicitHeight

    Loader {
        id: face
        width: root.width
        sourceComponent: root.view === "loading" ? loadingFace
                         : root.view === "ready" && root.next.shelfLabels.length > 0 ? readyFace : lockedFace
    }

    Component {
        id: loadingFace
        Column {
            objectName: "nextWatchLoading"
            width: root.width
            RailHeading { width: parent.width; title: "Your Next Watch" }
            Item { width: 1; height: 10 }
            AppText {
                x: 16
                width: parent.width - 32
                text: "Working out what to show you…"
                font: AppTypography.prose(13)
                color: AppColors.muted
            }
            Item { width: 1; height: 14 }
            SkeletonRail { width: parent.width; count: 8 }
        }
    }

    Component {
        id: readyFace
        PosterRailSection {
            id: rail
            objectName: "nextWatchRail"
            width: root.width
            title: "Your Next Watch"
            model: root.next.titles
            owner: root.next
            emptyText: "Nothing in this shelf today."
            blockBelow: root.next.hasTabs || root.next.reason.length > 0 ? below : null
            onSeeAll: root.next.seeAll(rail)
            delegate: HomeFlyingCard {
                required property var model
                title: model
                scope: root.next.shelfScope
                withType: true
            }
            Component {
                id: below
                Column {
                    spacing: 8
                    Flickable {
                        objectName: "nextWatchTabs"
                        visible: root.next.hasTabs
                        x: 16
                        width: root.width - 32
                        height: tabs.height
                        contentWidth: tabs.width
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        SegmentedTabs {
                            id: tabs
                            labels: root.next.shelfLabels
                            selectedIndex: Math.max(0, Math.min(root.next.selectedIndex, root.next.shelfLabels.length - 1))
                            tabInset: 10
                            tabHeight: 26
                            outerInset: 4
                            letterSpacing: 0
                            onSelected: (index) => root.next.select(index)
                        }
                    }
                    AppText {
                        objectName: "nextWatchReason"
                        visible: root.next.reason.length > 0
                        x: 16
                        width: root.width - 32
                        text: root.next.reason
                        font: AppTypography.prose(13)
                        color: AppColors.muted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Component {
        id: lockedFace
        Column {
            objectName: "nextWatchLocked"
            width: root.width
            RailHeading { width: parent.width; title: "Your Next Watch" }
            Item { width: 1; height: 14 }
            Rectangle {
                objectName: "nextWatchLockedCard"
                x: 16
                width: root.width - 32
                height: front.implicitHeight + 36
                radius: 16
                clip: true
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                Accessible.name: "Your Next Watch is locked"

                // The posters behind, blurred. Named by file: the blur's module and its shader
                // tools load when a locked face first shows, not with the home page's types
                // before the first frame.
                Loader {
                    id: band
                    anchors.fill: parent
                    enabled: false
                    source: "NextWatchTeaserBand.qml"
                }
                Binding {
                    target: band.item
                    when: band.item !== null
                    property: "posters"
                    value: root.next ? root.next.teaserPosters : []
                }

                Column {
                    id: front
                    x: 18
                    y: 18
                    width: parent.width - 36
                    Row {
                        width: parent.width
                        spacing: 14
                        Rectangle {
                            width: 44
                            height: 44
                            radius: 22
                            color: AppColors.alpha(AppColors.fg, 0.05)
                            border.width: 1
                            border.color: AppColors.alpha(AppColors.fg, 0.1)
                            AppIcon {
                                anchors.centerIn: parent
                                size: 20
                                strokeWidth: 1.8
                                color: AppColors.alpha(AppColors.fg, 0.7)
                                icon: [["rect", { x: "5", y: "10.5", width: "14", height: "10", rx: "2.5", strokeWidth: "1.8" }],
                                       ["path", { d: "M8 10.5V7.5C8 5.29 9.79 3.5 12 3.5C14.21 3.5 16 5.29 16 7.5V10.5",
                                                  strokeWidth: "1.8", strokeLinecap: "round" }]]
                            }
                        }
                        Column {
                            width: parent.width - 44 - 14
                            spacing: 4
                            AppText {
                                objectName: "nextWatchLockedTitle"
                                width: parent.width
                                text: root.next ? root.next.lockedTitle : ""
                                font: AppTypography.head(16, { weight: 600, letterSpacing: -0.3 })
                                color: AppColors.fg
                                wrapMode: Text.Wrap
                            }
                            AppText {
                                objectName: "nextWatchLockedText"
                                width: parent.width
                                text: root.next ? root.next.lockedText : ""
                                font: AppTypography.prose(13)
                                color: AppColors.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    Repeater {
                        model: root.next ? root.next.gates : []
                        Column {
                            id: gate
                            required property var modelData
                            required property int index
                            objectName: "nextWatchGate_" + modelData.label
                            width: front.width
                            topPadding: index === 0 ? 16 : 10
                            Item {
                                width: parent.width
                                height: gateLabel.implicitHeight
                                AppText {
                                    id: gateLabel
                                    text: gate.modelData.label
                                    font: AppTypography.prose(11.5, { weight: 600 })
                                    color: AppColors.alpha(AppColors.fg, 0.8)
                                }
                                Row {
                                    anchors.right: parent.right
                                    spacing: 4
                                    AppText {
                                        objectName: "nextWatchGateCount"
                                        text: gate.modelData.countText
                                        font: AppTypography.body(11.5, { weight: 500 })
                                        color: AppColors.muted
                                    }
                                    AppIcon {
                                        objectName: "nextWatchGateCheck"
                                        visible: gate.modelData.met
                                        anchors.verticalCenter: parent.verticalCenter
                                        size: 12
                                        icon: Icons.check
                                        color: "#9BAA82"
                                    }
                                }
                            }
                            Item { width: 1; height: 5 }
                            Rectangle {
                                width: parent.width
                                height: 6
                                radius: 3
                                color: AppColors.placeholder
                                Rectangle {
                                    objectName: "nextWatchGateFill"
                                    height: parent.height
                                    radius: 3
                                    width: parent.width * gate.modelData.fraction
                                    color: gate.modelData.met ? "#9BAA82" : AppColors.fg
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 18 }
                    Tactile {
                        objectName: "nextWatchCta"
                        width: ctaRow.implicitWidth + 32
                        height: 42
                        focusRadius: 21
                        Accessible.name: ctaLabel.text
                        onTap: {
                            if (root.next && root.next.below)
                                root.controller.openWatchedList(root)
                            else
                                root.controller.signIn(root)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 21
                            color: AppColors.fg
                        }
                        Row {
                            id: ctaRow
                            anchors.centerIn: parent
                            spacing: 6
                            AppText {
                                id: ctaLabel
                                objectName: "nextWatchCtaLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.next ? root.next.buttonLabel : ""
                                font: AppTypography.prose(14, { weight: 600, letterSpacing: -0.2 })
                                color: AppColors.bg
                            }
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 17
                                strokeWidth: 2.2
                                icon: Icons.chevronRight
                                color: AppColors.bg
                            }
                        }
                    }
                }
            }
        }
    }
}
