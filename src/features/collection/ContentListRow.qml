import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// A title as a row of a collection: poster, title, meta line, update note, plot and rating, and
// four round actions that stream, download, mark watched or put it on the watchlist without
// opening it. A tap elsewhere on the row opens the title. The marks are read from the
// interactions store, so a change made anywhere shows here at once.
Tactile {
    id: root
    objectName: "contentListRow"
    property int contentId: 0
    property string title
    property string posterUrl
    property string backdropUrl
    property string contentType: "MOVIE"
    property int runtime: 0
    property int year: 0
    property string typeLabel
    property string ratingLabel
    property real votes: 0
    property string note
    property string plot
    // The 1-based place shown before the poster; 0 shows none (and lets the votes show).
    property int position: 0
    // With removable, the poster carries the removal badge, which raises `remove`.
    property bool removable: false
    signal remove()

    readonly property real posterWidth: 64
    readonly property real posterRatio: 0.6818181818181818
    readonly property color amber: "#FBBF24"
    readonly property color teal: "#2DD4BF"

    implicitHeight: Math.max(posterWidth / posterRatio, details.implicitHeight) + 24
    pressedScale: 0.985
    focusRadius: 12
    Accessible.name: title
    onTap: PageOpeners.openTitle(root, root.contentId, root.title, root.backdropUrl)

    PosterActionsController {
        id: actions
        view: root
        contentId: root.contentId
        contentType: root.contentType
        title: root.title
        posterUrl: root.posterUrl
        runtime: root.runtime
    }

    component RowActionButton: TogglePop {
        id: action
        property var icon: []
        property string label
        property color tint: "transparent"
        property bool active: false
        property bool busy: false
        property bool pop: false
        property bool toggles: false
        signal tap()
        value: pop && active
        amplitude: pop ? 0.18 : 0
        width: 34
        height: 34
        Tactile {
            objectName: action.objectName + "Tap"
            width: 34
            height: 34
            pressedScale: 0.9
            focusRadius: 17
            Accessible.name: action.label
            Accessible.checkable: action.toggles
            Accessible.checked: action.active
            onTap: action.tap()
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                readonly property bool tinted: action.active && action.tint.a > 0
                color: tinted ? AppColors.alpha(action.tint, 0.18) : "transparent"
                border.width: 1
                border.color: tinted ? AppColors.alpha(action.tint, 0.45) : AppColors.border
                Spinner {
                    anchors.centerIn: parent
                    objectName: "rowActionSpinner"
                    visible: action.busy
                    size: 15
                    strokeWidth: 1.8
                    color: action.tint.a > 0 ? action.tint : AppColors.fg
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: !action.busy
                    icon: action.icon
                    size: 16
                    color: action.active && action.tint.a > 0 ? action.tint : AppColors.fg
                }
            }
        }
    }

    Row {
        id: line
        y: 12
        width: parent.width
        spacing: 12
        AppText {
            objectName: "rowPosition"
            visible: root.position > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            horizontalAlignment: Text.AlignRight
            text: root.position
            font: AppTypography.body(14, { weight: 600 })
            color: AppColors.muted
            maximumLineCount: 1
        }
        Rectangle {
            id: poster
            objectName: "rowPoster"
            width: root.posterWidth
            height: root.posterWidth / root.posterRatio
            radius: 8
            color: AppColors.placeholder
            RoundedImage {
                objectName: "rowPosterImage"
                anchors.fill: parent
                radius: 8
                url: root.posterUrl
                bucketWidth: 320
                paintedWidth: root.posterWidth
            }
            RemoveBadge {
                objectName: "rowRemoveBadge"
                visible: root.removable
                enabled: root.removable
                x: parent.width - width + 6
                y: -6
                onTap: root.remove()
            }
        }
        Column {
            id: details
            width: line.width - poster.width - line.spacing - (root.position > 0 ? 24 + line.spacing : 0)
            spacing: 4
            AppText {
                objectName: "rowTitle"
                width: parent.width
                text: root.title
                font: AppTypography.body(15, { weight: 600 })
                color: AppColors.fg
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AppText {
                objectName: "rowMeta"
                width: parent.width
                text: ContentRowText.metaLine(root.year, root.runtime, root.typeLabel)
                font: AppTypography.body(12, { weight: 500 })
                color: AppColors.muted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            AppText {
                objectName: "rowNote"
                visible: root.note.length > 0
                width: parent.width
                text: root.note
                font: AppTypography.body(12, { weight: 600 })
                color: root.amber
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            AppText {
                objectName: "rowPlot"
                visible: root.plot.length > 0
                width: parent.width
                text: root.plot
                font: AppTypography.prose(13)
                color: AppColors.muted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item {
                width: parent.width
                height: Math.max(rating.implicitHeight, rowActions.visible ? rowActions.height : 0)
                Row {
                    id: rating
                    objectName: "rowRating"
                    visible: root.ratingLabel.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    SolidIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.solidStar
                        size: 13
                        color: root.amber
                    }
                    AppText {
                        text: root.ratingLabel
                        font: AppTypography.body(13, { weight: 600 })
                        color: AppColors.fg
                    }
                    AppText {
                        objectName: "rowVotes"
                        readonly property string shown: root.position > 0 ? "" : ContentRowText.votes(root.votes)
                        visible: shown.length > 0
                        leftPadding: 4
                        text: shown
                        font: AppTypography.body(12)
                        color: AppColors.muted
                    }
                }
                Row {
                    id: rowActions
                    objectName: "rowActions"
                    visible: root.contentId !== 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    RowActionButton {
                        objectName: "rowStream"
                        icon: CollectionIcons.play
                        label: "Stream"
                        tint: AppColors.accent
                        active: true
                        busy: actions.busy
                        onTap: actions.play()
                    }
                    RowActionButton {
                        objectName: "rowDownload"
                        icon: Icons.downloadLine
                        label: "Download"
                        onTap: actions.openDownloadSheet()
                    }
                    RowActionButton {
                        objectName: "rowWatched"
                        icon: Icons.eye
                        label: actions.watched ? "Watched" : "Mark as watched"
                        tint: root.teal
                        active: actions.watched
                        pop: true
                        toggles: true
                        onTap: actions.toggleWatched()
                    }
                    RowActionButton {
                        objectName: "rowWatchlist"
                        icon: actions.inList ? Icons.bookmarkCheck : Icons.bookmarkAdd
                        label: actions.inList ? "Remove from watchlist" : "Add to watchlist"
                        tint: AppColors.brand
                        active: actions.inList
                        pop: true
                        toggles: true
                        onTap: actions.toggleWatchlist()
                    }
                }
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
