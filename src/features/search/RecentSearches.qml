import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The viewer's recent terms, newest first: a tap searches a term again, the cross forgets it.
Column {
    id: root
    property var terms: []
    signal picked(string term)
    signal clearRequested()
    signal removeRequested(string term)

    objectName: "searchRecent"

    Item {
        width: root.width
        height: Math.max(heading.implicitHeight, clear.height)
        AppText {
            id: heading
            anchors.left: parent.left
            anchors.right: clear.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Recent"
            color: AppColors.alpha(AppColors.fg, 0.8)
            font: AppTypography.head(14, { letterSpacing: -0.3 })
        }
        Tactile {
            id: clear
            objectName: "searchRecentClear"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Clear recent searches"
            onTap: root.clearRequested()
            Item {
                implicitWidth: clearText.implicitWidth + 16
                implicitHeight: clearText.implicitHeight + 12
                AppText {
                    id: clearText
                    anchors.centerIn: parent
                    text: "Clear"
                    color: AppColors.muted
                    font: AppTypography.body(13, { weight: 500, letterSpacing: -0.3 })
                }
            }
        }
    }
    Repeater {
        model: root.terms
        Tactile {
            id: row
            required property string modelData
            required property int index
            objectName: "searchRecentTerm_" + index
            width: root.width
            height: 52
            pressedScale: 0.99
            Accessible.name: modelData
            onTap: root.picked(modelData)
            Item {
                anchors.fill: parent
                AppIcon {
                    id: clock
                    anchors.verticalCenter: parent.verticalCenter
                    icon: SearchIcons.clock
                    size: 16
                    strokeWidth: 1.6
                    color: AppColors.muted
                }
                AppText {
                    anchors.left: clock.right
                    anchors.leftMargin: 12
                    anchors.right: remove.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    font: AppTypography.body(13, { weight: 500, letterSpacing: -0.3 })
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Tactile {
                    id: remove
                    objectName: "searchRecentRemove_" + row.index
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    focusRadius: 16
                    Accessible.name: "Remove \u201C" + row.modelData + "\u201D from recent searches"
                    onTap: root.removeRequested(row.modelData)
                    Item {
                        anchors.fill: parent
                        AppIcon {
                            anchors.centerIn: parent
                            icon: SearchIcons.cross
                            size: 14
                            strokeWidth: 1.8
                            color: AppColors.muted
                        }
                    }
                }
            }
        }
    }
}
