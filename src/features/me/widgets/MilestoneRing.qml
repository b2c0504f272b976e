import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets
import Quintaro.Widgets

// A milestone as a ring with its percentage and "watched of total", the title under it and the
// subtitle when there is one. A tap calls onTap when given. The stats tab makes a grid of them
// with its first frame: a light press surface, and texts placed by hand rather than by columns.
PressSurface {
    id: root
    property string title
    property var subtitle: null
    property real total: 0
    property real watched: 0
    property int pct: 0
    property var onTapAction: null
    property real size: 132

    pressedScale: 0.97
    focusRadius: 16
    width: size
    implicitHeight: subtitleText.visible ? subtitleText.y + subtitleText.implicitHeight
                                         : titleText.y + titleText.implicitHeight
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.tap()
    onTap: if (root.onTapAction) root.onTapAction()

    RingPainter {
        objectName: "ringPainter"
        width: root.size
        height: root.size
        pct: root.pct
        trackColour: AppColors.alpha(AppColors.fg, 0.10)
        arcColour: AppColors.accent
    }
    // The percentage over the count, 4 px apart, centred in the ring.
    AppText {
        id: percentText
        objectName: "ringPercent"
        x: (root.size - width) / 2
        y: (root.size - height - 4 - countText.height) / 2
        text: root.pct + "%"
        font: AppTypography.head(0.2 * root.size, { weight: 600 })
        lineHeightFactor: 1
    }
    AppText {
        id: countText
        objectName: "ringCount"
        x: (root.size - width) / 2
        y: percentText.y + percentText.height + 4
        text: root.watched + " of " + root.total
        font: AppTypography.prose(11, { weight: 500 })
        color: AppColors.muted
    }
    AppText {
        id: titleText
        objectName: "ringTitle"
        y: root.size + 12
        width: root.size
        // An empty title still takes its line.
        text: root.title.length > 0 ? root.title : " "
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font: AppTypography.head(13.5, { weight: 600 })
    }
    AppText {
        id: subtitleText
        objectName: "ringSubtitle"
        visible: root.subtitle !== null && root.subtitle !== undefined
        y: titleText.y + titleText.height + 3
        width: root.size
        text: visible ? root.subtitle : ""
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        elide: Text.ElideRight
        font: AppTypography.prose(11)
        color: AppColors.muted
    }
}
