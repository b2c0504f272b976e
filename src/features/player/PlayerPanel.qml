import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The card of every player panel: the title (and a subtitle line when there is one) with a
// close button, a divider, then the body, whose rows scroll when they do not fit. finish(value)
// closes the panel's route with a value, dismiss() without one.
Rectangle {
    id: panel
    property string title
    property string subtitle
    default property alias content: body.data
    // The route the panel is shown in (its layer), when it is in one.
    readonly property Item route: parent && parent.parent && parent.parent.objectName === "playerPanelLayer" ? parent.parent : null
    readonly property alias bodyHeight: body.implicitHeight
    readonly property alias flick: flick

    function finish(value) { if (route) route.finish(value) }
    function dismiss() { if (route) route.dismiss() }

    implicitHeight: header.height + 1 + body.implicitHeight + 16
    radius: 16
    color: AppColors.sheet
    border.width: 1
    border.color: AppColors.alpha(AppColors.fg, 0.1)
    clip: true

    Item {
        id: header
        width: parent.width
        height: Math.max(56, titles.implicitHeight + 28)
        Column {
            id: titles
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - closeButton.width - 22
            spacing: 2
            AppText {
                objectName: "playerPanelTitle"
                width: parent.width
                text: panel.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.head(16, { weight: 700 })
                color: AppColors.sheetFg
            }
            AppText {
                objectName: "playerPanelSubtitle"
                width: parent.width
                visible: panel.subtitle !== ""
                text: panel.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.body(12)
                color: AppColors.muted
            }
        }
        Tactile {
            id: closeButton
            objectName: "playerPanelClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            focusRadius: 16
            Accessible.name: "Close"
            onTap: panel.dismiss()
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: AppColors.alpha(AppColors.fg, 0.08)
                AppIcon {
                    anchors.centerIn: parent
                    size: 16
                    color: AppColors.sheetFg
                    icon: [["path", { d: "M6 6L18 18M18 6L6 18", strokeWidth: "1.8", strokeLinecap: "round" }]]
                }
            }
        }
    }
    Rectangle {
        id: divider
        y: header.height
        width: parent.width
        height: 1
        color: AppColors.alpha(AppColors.fg, 0.1)
    }
    Flickable {
        id: flick
        objectName: "playerPanelBody"
        x: 10
        y: header.height + 1 + 8
        width: parent.width - 20
        height: Math.max(0, panel.height - y - 8)
        contentHeight: body.implicitHeight
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: flick.width
        }
    }
}
