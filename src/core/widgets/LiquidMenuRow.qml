import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// One row of the pop-up menu: optional glyph or check slot, the label, an optional count badge.
Item {
    id: row
    property string label
    property bool selected: false
    property var glyph: null
    property var badge: null          // function returning the count
    property int badgeRevision: 0
    property bool roomy: false
    signal chosen()

    readonly property bool pressed: area.pressed
    readonly property color textColor: pressed ? "white" : "#F5F2EA"
    readonly property bool hasGlyph: glyph !== null && glyph !== undefined
    readonly property real padLeft: roomy ? 10 : 6
    readonly property real padTop: roomy ? 11 : 5
    readonly property real padRight: roomy ? 18 : 12
    readonly property real padBottom: roomy ? 11 : 5
    readonly property real textSize: roomy ? 16.5 : 15
    readonly property real leadWidth: hasGlyph ? (roomy ? 19 : 15) + 12 : 18 + 6
    readonly property string badgeText: {
        row.badgeRevision
        return typeof badge === "function" ? LiquidMenu.badgeText(badge()) : ""
    }
    readonly property real contentHeight: Math.max(labelText.height, hasGlyph ? (roomy ? 19 : 15) : 15,
                                                   badgeText.length ? 18 : 0)

    implicitWidth: padLeft + leadWidth + labelText.implicitWidth
                   + (badgeText.length ? 8 + pill.width : 0) + padRight
    implicitHeight: padTop + contentHeight + padBottom

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.pressed ? "#0A84FF" : "transparent"
        Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 75 } }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: row.chosen()
    }
    Item {
        id: lead
        x: row.padLeft
        width: row.hasGlyph ? (row.roomy ? 19 : 15) : 18
        height: parent.height
        AppIcon {
            objectName: "menuCheck"
            visible: !row.hasGlyph && row.selected
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.check
            size: 15
            strokeWidth: 2.6
            color: row.textColor
        }
        AppIcon {
            visible: row.hasGlyph
            anchors.verticalCenter: parent.verticalCenter
            icon: row.hasGlyph ? row.glyph : []
            size: row.roomy ? 19 : 15
            strokeWidth: 1.9
            color: row.textColor
        }
    }
    AppText {
        id: labelText
        x: row.padLeft + row.leadWidth
        width: row.width - x - row.padRight - (row.badgeText.length ? 8 + pill.width : 0)
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        font: AppTypography.system(row.textSize)
        lineHeightFactor: 1.2
        color: row.textColor
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Rectangle {
        id: pill
        objectName: "menuBadge"
        visible: row.badgeText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: row.padRight
        anchors.verticalCenter: parent.verticalCenter
        height: 18
        width: Math.max(18, badgeLabel.implicitWidth + 10)
        radius: height / 2
        color: AppColors.brand
        AppText {
            id: badgeLabel
            anchors.centerIn: parent
            text: row.badgeText
            font: AppTypography.body(11, { weight: 700 })
            lineHeightFactor: 1.2
            color: AppColors.bg
        }
    }
}
