import QtQuick
import QtQuick.Controls.Basic as Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content
import Quintaro.Content.Sections

// The body of the "Reviews" section: the rating summary, the viewer's rating card and composer,
// the order tabs, the review cards and "Show more".
Column {
    id: root
    property var contentId: 0
    property var summary: null
    property string title
    property var reviews: []
    property var mine: ({})
    property string sort: "top"
    property bool hasMore: false
    property bool loadingMore: false
    property Item view

    signal changed()
    signal sortPicked(string sort)
    signal more()

    readonly property alias blockState: block
    readonly property alias composer: composer

    spacing: 16

    ReviewsBlockState {
        id: block
        contentId: root.contentId
        view: root.view
        mine: root.mine
        postInFlight: composer.busy
        onChanged: root.changed()
    }
    ComposerState {
        id: composer
        contentId: root.contentId
        view: root.view
        mine: root.mine
        onReplaceText: (text) => field.text = text
        onPosted: root.changed()
    }

    // Rating summary: the histogram with enough ratings, else the average row.
    Item {
        objectName: "ratingsUnit"
        visible: RatingsUnit.shown(root.summary)
        width: root.width
        height: visible ? (RatingsUnit.histogram(root.summary) ? histogram.height : averageRow.height) : 0
        Row {
            id: averageRow
            objectName: "averageRow"
            visible: !RatingsUnit.histogram(root.summary)
            spacing: 6
            QuintoStarRating {
                anchors.verticalCenter: parent.verticalCenter
                value: root.summary ? root.summary.average : 0
                size: 14
            }
            AppText {
                objectName: "averageText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.summary ? RatingsUnit.averageLine(root.summary.average, root.summary.ratingCount) : ""
                color: AppColors.muted
                font: AppTypography.body(12)
            }
        }
        Row {
            id: histogram
            objectName: "histogram"
            visible: RatingsUnit.histogram(root.summary)
            width: Math.min(380, root.width)
            spacing: 12
            readonly property var entries: root.summary ? root.summary.histogram : []
            readonly property real largest: Math.max.apply(null, entries.concat([1]))
            Column {
                width: Math.min(240, histogram.width - 12 - averageColumn.width)
                spacing: 4
                Item {
                    width: parent.width
                    height: 52
                    Row {
                        anchors.bottom: parent.bottom
                        spacing: 1
                        Repeater {
                            model: histogram.entries
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "histogramBar"
                                anchors.bottom: parent.bottom
                                width: (histogram.width > 0 ? (parent.parent.width - 9) / 10 : 0)
                                height: RatingsUnit.barHeight(modelData, histogram.largest)
                                radius: 1
                                color: AppColors.alpha(AppColors.accent, 0.4)
                            }
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppColors.alpha(AppColors.border, 0.6)
                    }
                }
                Item {
                    width: parent.width
                    height: 14
                    AppText { text: "★"; color: AppColors.muted; font: AppTypography.body(10) }
                    AppText { anchors.right: parent.right; text: "★★★★★"; color: AppColors.muted; font: AppTypography.body(10) }
                }
            }
            Column {
                id: averageColumn
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                spacing: 4
                AppText {
                    objectName: "histogramAverage"
                    text: root.summary ? RatingsUnit.average(root.summary.average) : ""
                    font: AppTypography.head(28, { weight: 600, letterSpacing: -0.5 })
                }
                AppText {
                    text: root.summary ? RatingsUnit.countLine(root.summary.ratingCount) : ""
                    color: AppColors.muted
                    font: AppTypography.body(10)
                }
            }
        }
    }

    // The viewer's rating.
    Rectangle {
        objectName: "rateCard"
        width: root.width
        height: rateColumn.height + 32
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column {
            id: rateColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            AppText {
                objectName: "rateHeading"
                text: block.rating === null || block.rating === undefined ? "Rate this title" : "Your rating"
                font: AppTypography.head(16, { weight: 600 })
            }
            QuintoStarRating {
                id: stars
                objectName: "rateStars"
                anchors.horizontalCenter: parent.horizontalCenter
                editable: true
                busy: block.busy
                size: Math.max(36, Math.min(64, (rateColumn.width - 32) / 5))
                value: block.rating === null || block.rating === undefined ? 0 : block.rating / 2
                onPicked: (rating) => block.rate(rating)
            }
            Item {
                width: parent.width
                height: 24
                AppText {
                    objectName: "rateValue"
                    anchors.centerIn: parent
                    visible: block.rating !== null && block.rating !== undefined
                    text: visible ? (block.rating / 2).toFixed(1) : ""
                    color: AppColors.accent
                    font: AppTypography.head(20, { weight: 600 })
                }
            }
            Item {
                width: parent.width
                height: 20
                Tactile {
                    objectName: "removeRating"
                    anchors.centerIn: parent
                    visible: block.rating !== null && block.rating !== undefined
                    enabled: block.canRemove
                    opacity: enabled ? 1 : 0.5
                    width: removeRow.implicitWidth
                    height: 20
                    onTap: block.removeRating()
                    Row {
                        id: removeRow
                        spacing: 4
                        AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: SectionIcons.cross; size: 16; color: AppColors.danger }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Remove rating"
                            color: AppColors.alpha(AppColors.muted, 0.7)
                            font: AppTypography.body(12)
                        }
                    }
                }
            }
        }
    }

    // The composer of the written review.
    Rectangle {
        objectName: "composer"
        width: root.width
        height: composerColumn.height + 32
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column {
            id: composerColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Basic.ScrollView {
                width: parent.width
                height: Math.min(Math.max(field.implicitHeight, 3 * 24 + 16), 5 * 24 + 16)
                Basic.TextArea {
                    id: field
                    objectName: "composerField"
                    placeholderText: "Share a thought.."
                    wrapMode: TextEdit.Wrap
                    font: AppTypography.prose(15)
                    color: AppColors.fg
                    placeholderTextColor: AppColors.muted
                    background: Rectangle { radius: 12; color: AppColors.control; border.width: 1; border.color: AppColors.border }
                    onTextChanged: {
                        // Input beyond the limit is refused.
                        const kept = composer.limited(text)
                        if (kept !== text) {
                            const at = Math.min(cursorPosition, kept.length)
                            text = kept
                            cursorPosition = at
                            return
                        }
                        composer.text = text
                    }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 4
                AppText {
                    objectName: "composerNeeded"
                    visible: composer.needed.length > 0
                    text: composer.needed + " ·"
                    color: AppColors.alpha(AppColors.muted, 0.7)
                    font: AppTypography.body(12)
                }
                AppText {
                    objectName: "composerCounter"
                    text: composer.counter
                    color: composer.nearLimit ? AppColors.accent : AppColors.alpha(AppColors.muted, 0.7)
                    font: AppTypography.body(12)
                }
            }
            Item {
                width: parent.width
                height: 36
                Tactile {
                    objectName: "spoilerSwitch"
                    width: Math.min(spoilerRow.implicitWidth, parent.width - post.width - 12)
                    height: parent.height
                    pressedScale: 0.98
                    onTap: composer.spoilers = !composer.spoilers
                    Row {
                        id: spoilerRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            radius: 4
                            color: composer.spoilers ? AppColors.accent : "transparent"
                            border.width: composer.spoilers ? 0 : 1
                            border.color: AppColors.muted
                            AppIcon {
                                anchors.centerIn: parent
                                visible: composer.spoilers
                                icon: Icons.solidCheck
                                size: 12
                                color: AppColors.primaryFg
                            }
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Contains spoilers"
                            font: AppTypography.body(13)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
                Tactile {
                    id: post
                    objectName: "postReview"
                    anchors.right: parent.right
                    width: postText.implicitWidth + 32
                    height: 36
                    enabled: composer.canPost
                    onTap: composer.post()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: AppColors.alpha(AppColors.primary, post.enabled ? 1 : 0.5)
                        AppText {
                            id: postText
                            anchors.centerIn: parent
                            text: "Post review"
                            color: AppColors.alpha(AppColors.primaryFg, post.enabled ? 1 : 0.6)
                            font: AppTypography.body(13, { weight: 600 })
                        }
                    }
                }
            }
        }
    }

    ReviewSortTabs {
        objectName: "sortTabs"
        visible: root.reviews.length > 0
        sort: root.sort
        onChanged: (sort) => root.sortPicked(sort)
    }
    // Cards follow the list by review id, so a reload, "Show more" or a post keeps every card
    // already shown as it is (an open thread, a typed reply, a revealed spoiler).
    KeyedListModel {
        id: reviewRows
        items: root.reviews
    }
    Repeater {
        objectName: "reviewCards"
        model: reviewRows
        delegate: ReviewCard {
            required property var entry
            width: root.width
            review: entry
            title: root.title
            view: root.view
        }
    }
    Tactile {
        objectName: "showMoreReviews"
        visible: root.reviews.length > 0 && root.hasMore
        width: root.width
        height: 44
        pressedScale: 0.99
        onTap: if (!root.loadingMore) root.more()
        AppText {
            anchors.centerIn: parent
            visible: !root.loadingMore
            text: "Show more"
            color: AppColors.muted
            font: AppTypography.body(13, { weight: 600 })
        }
        Spinner {
            anchors.centerIn: parent
            visible: root.loadingMore
            size: 16
        }
    }
}
