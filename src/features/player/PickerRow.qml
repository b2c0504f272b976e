import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One choice of a player panel: the label (muted while disabled), and at the end the trailing
// view (a Component, or a short text) when there is one, else a brand dot on the selected row,
// which also has a brighter fill and a light border. Taps reach tapped() only while enabled; a
// disabled row keeps the ordinary cursor.
Tactile {
    id: row
    property string label
    property bool selected: false
    // A Component drawn at the end of the row, or a short text.
    property var trailing
    signal tapped()

    readonly property bool trailingIsView: trailing !== undefined && trailing !== null && typeof trailing === "object"
    readonly property bool trailingIsText: typeof trailing === "string" && trailing !== ""

    width: parent ? parent.width : 200
    height: 44
    pressedScale: 0.98
    focusRadius: 10
    Accessible.name: label
    Accessible.checked: selected
    onTap: if (row.enabled) row.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.selected ? AppColors.alpha(AppColors.fg, 0.1) : "transparent"
        border.width: row.selected ? 1 : 0
        border.color: AppColors.alpha(AppColors.fg, 0.16)
        AppText {
            objectName: "pickerLabel"
            x: 12
            width: parent.width - x - 12 - (end.width > 0 ? end.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTypography.body(14, { weight: row.selected ? 600 : 400 })
            color: row.enabled ? AppColors.sheetFg : AppColors.muted
        }
        Item {
            id: end
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: row.trailingIsView ? trailingLoader.width : row.trailingIsText ? trailingText.implicitWidth : (row.selected ? 8 : 0)
            height: Math.max(trailingLoader.height, trailingText.implicitHeight, 8)
            Loader {
                id: trailingLoader
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                active: row.trailingIsView
                sourceComponent: row.trailingIsView ? row.trailing : null
            }
            AppText {
                id: trailingText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.trailingIsText
                text: row.trailingIsText ? row.trailing : ""
                textFormat: Text.PlainText
                font: AppTypography.body(12)
                color: AppColors.muted
            }
            Rectangle {
                objectName: "pickerDot"
                visible: row.selected && !row.trailingIsView && !row.trailingIsText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; radius: 4
                color: AppColors.brand
            }
        }
    }
}
