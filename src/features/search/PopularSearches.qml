import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// "Everyone searching": the service's popular terms as pills, shimmering pills while they load.
Column {
    id: root
    property var terms: []
    property bool loaded: false
    signal picked(string term)

    objectName: "searchPopular"
    spacing: 12

    AppText {
        text: "Everyone searching"
        color: AppColors.alpha(AppColors.fg, 0.8)
        font: AppTypography.head(14, { letterSpacing: -0.3 })
    }
    SkeletonShimmer {
        visible: !root.loaded
        width: root.width
        height: placeholders.implicitHeight
        Flow {
            id: placeholders
            width: root.width
            spacing: 8
            Repeater {
                model: [84, 62, 108, 74, 96, 68]
                Skeleton {
                    required property int modelData
                    width: modelData
                    height: 30
                    radius: 15
                }
            }
        }
    }
    Flow {
        visible: root.loaded && root.terms.length > 0
        width: root.width
        spacing: 8
        Repeater {
            model: root.terms
            Tactile {
                id: pill
                required property string modelData
                required property int index
                objectName: "searchPopular_" + index
                focusRadius: height / 2
                Accessible.name: modelData
                onTap: root.picked(modelData)
                Rectangle {
                    implicitWidth: Math.min(termText.implicitWidth + 28, root.width)
                    implicitHeight: termText.implicitHeight + 12
                    radius: height / 2
                    color: AppColors.card
                    border.width: 1
                    border.color: AppColors.border
                    AppText {
                        id: termText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, root.width - 28)
                        text: pill.modelData
                        font: AppTypography.body(13, { weight: 500, letterSpacing: -0.3 })
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
