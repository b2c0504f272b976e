import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Widgets

// "Recent reviews": one row per review, 10 px apart.
ProfileCard {
    id: root
    objectName: "profileReviews"
    property var reviews: []

    Column {
        width: parent.width
        spacing: 12
        SectionHeading { title: "Recent reviews" }
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: root.reviews
                ReviewRow {
                    required property var modelData
                    review: modelData
                    onTap: PageOpeners.openTitle(root, modelData.contentId, "")
                }
            }
        }
    }
}
