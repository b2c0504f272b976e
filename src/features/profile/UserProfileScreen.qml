import QtQuick
import Quintaro.Profile
import QtQuick.Controls
import Quintaro.Theme
import Quintaro.Collection

// A member's public profile: the header, then the counters, recent titles, reviews and public
// lists, each shown only when there is something in it.
Item {
    id: root
    objectName: "UserProfileScreen"
    property bool pushed: true
    property string handle
    property string name
    property string avatarUrl

    UserProfileController {
        id: page
        objectName: "userProfileController"
        view: root
        handle: root.handle
        name: root.name
        avatarUrl: root.avatarUrl
    }
    Component.onCompleted: page.start()

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    Flickable {
        id: scroll
        objectName: "profileScroll"
        anchors.fill: parent
        contentHeight: column.height + 32
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: parent.width
            spacing: 12

            BackRow {}

            AppText {
                objectName: "profileError"
                visible: page.failed && !page.loaded
                width: parent.width
                topPadding: 48
                bottomPadding: 48
                horizontalAlignment: Text.AlignHCenter
                text: "Couldn't load this profile."
                color: AppColors.muted
            }

            Column {
                visible: !(page.failed && !page.loaded)
                x: 16
                width: parent.width - 32
                spacing: 12

                ProfileHeader { page: page }
                ProfileStatsGrid {
                    visible: page.hasStats
                    cells: page.statCells
                }
                RecentlyWatched {
                    visible: page.recentlyWatched.length > 0
                    titles: page.recentlyWatched
                }
                ProfileReviews {
                    visible: page.reviews.length > 0
                    reviews: page.reviews
                }
                Loader {
                    // Made afresh with each profile, so the lists shown start at five.
                    active: page.lists.length > 0
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        PublicLists {
                            lists: page.lists
                            title: page.listsTitle
                            onOpened: list => ListCardKit.openFromIndex(root, list)
                        }
                    }
                }
            }
        }
    }
}
