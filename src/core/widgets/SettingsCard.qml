import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The card frame of the settings tab and account sheets: an optional header (badge, title,
// subtitle, trailing view) over the body given as children. With onTap the header is one press
// target.
Item {
    id: root
    property string title
    property string subtitle
    property int subtitleMaxLines: 0
    property var icon: null
    property color iconColor: "transparent"   // unset: muted
    property Item mark: null
    property Item trailing: null
    default property alias content: body.data

    readonly property bool hasTap: handlers.tap
    readonly property bool hasHeader: title.length > 0
    readonly property bool hasBadge: icon !== null || mark !== null
    readonly property bool hasBody: body.children.length > 0

    signal tap()

    implicitWidth: 320
    implicitHeight: frame.height

    TapHandlers {
        id: handlers
        target: root
    }

    Rectangle {
        id: frame
        width: root.width
        height: column.height + 40
        radius: 20
        color: AppColors.card
        border.width: 1
        border.color: AppColors.alpha(AppColors.border, 0.8)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40

            Tactile {
                id: header
                objectName: "settingsCardHeader"
                visible: root.hasHeader
                // Without onTap the header is no press target, but it stays enabled: the trailing
                // view (a switch, a button) inside it takes its taps either way.
                pressedScale: root.hasTap ? 0.995 : 1
                focusPolicy: root.hasTap ? Qt.TabFocus : Qt.NoFocus
                Accessible.name: root.title
                width: column.width
                height: root.hasHeader ? Math.max(root.hasBadge ? 40 : 0, texts.height,
                                                  trailingBox.height) : 0
                onTap: root.tap()

                Rectangle {
                    id: badge
                    objectName: "settingsCardBadge"
                    visible: root.hasBadge
                    width: 40
                    height: 40
                    radius: 20
                    color: "transparent"
                    border.width: 1
                    border.color: AppColors.border
                    Item {
                        anchors.fill: parent
                        children: root.mark ? [root.mark] : []
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: root.mark === null && root.icon !== null
                        icon: root.icon !== null ? root.icon : []
                        size: 19
                        strokeWidth: 1.6
                        color: root.iconColor.a > 0 ? root.iconColor : AppColors.muted
                    }
                }
                Column {
                    id: texts
                    x: root.hasBadge ? 52 : 0
                    width: header.width - x - (trailingBox.width > 0 ? 12 + trailingBox.width : 0)
                    spacing: 3
                    AppText {
                        objectName: "settingsCardTitle"
                        width: parent.width
                        text: root.title
                        font: AppTypography.head(17, { weight: 600, letterSpacing: -0.2 })
                        lineHeightFactor: 1.2
                        color: AppColors.fg
                        wrapMode: Text.Wrap
                    }
                    AppText {
                        objectName: "settingsCardSubtitle"
                        visible: root.subtitle.length > 0
                        width: parent.width
                        text: root.subtitle
                        font: AppTypography.body(13.5)
                        lineHeightFactor: 1.35
                        color: AppColors.muted
                        wrapMode: Text.Wrap
                        maximumLineCount: root.subtitleMaxLines > 0 ? root.subtitleMaxLines : 2147483647
                        elide: root.subtitleMaxLines > 0 ? Text.ElideRight : Text.ElideNone
                    }
                }
                Item {
                    id: trailingBox
                    anchors.right: parent.right
                    width: root.trailing ? root.trailing.width : 0
                    height: root.trailing ? root.trailing.height : 0
                    children: root.trailing ? [root.trailing] : []
                }
            }
            Item {
                width: 1
                height: root.hasHeader && root.hasBody ? 18 : 0
            }
            Item {
                id: body
                objectName: "settingsCardBody"
                width: column.width
                height: childrenRect.height
            }
        }
    }
}
