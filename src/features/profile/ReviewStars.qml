import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// Five 14 px stars in the brand colour, each "full", "half" or "outline".
Row {
    property var states: []
    spacing: 2
    Repeater {
        model: parent.states
        AppIcon {
            required property string modelData
            objectName: "star_" + modelData
            size: 14
            color: AppColors.brand
            icon: modelData === "full" ? ProfileIcons.starFull : modelData === "half" ? ProfileIcons.starHalf
                                                                                     : ProfileIcons.starOutline
        }
    }
}
