import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Update

// The update offer at the top of the home page: the update card while there is an offer, a
// slim strip while its installer downloads in the background, nothing otherwise. A change of
// content cross-fades and the height follows, both anchored at the top.
Item {
    id: root
    objectName: "updateBanner"
    readonly property alias controller: banner
    readonly property int animationMs: Motion.animationsOff ? 0 : 220
    // Inset from the page edges like the other home rows.
    readonly property real inset: 16

    UpdateBannerState {
        id: banner
        view: root
    }

    implicitHeight: banner.mode === UpdateBannerState.Card ? cardLoader.implicitHeight
                  : banner.mode === UpdateBannerState.Strip ? stripLoader.implicitHeight : 0
    height: implicitHeight
    clip: true
    Behavior on implicitHeight {
        enabled: !Motion.animationsOff
        NumberAnimation { duration: root.animationMs; easing.type: Easing.OutCubic }
    }

    Loader {
        id: cardLoader
        x: root.inset
        width: root.width - 2 * root.inset
        opacity: banner.mode === UpdateBannerState.Card ? 1 : 0
        active: banner.mode === UpdateBannerState.Card || opacity > 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: root.animationMs; easing.type: Easing.OutCubic }
        }
        sourceComponent: UpdateCard {
            width: cardLoader.width
            info: banner.offer
            inBanner: true
        }
    }
    Loader {
        id: stripLoader
        x: root.inset
        width: root.width - 2 * root.inset
        opacity: banner.mode === UpdateBannerState.Strip ? 1 : 0
        active: banner.mode === UpdateBannerState.Strip || opacity > 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: root.animationMs; easing.type: Easing.OutCubic }
        }
        sourceComponent: UpdateMinimisedStrip {
            width: stripLoader.width
            determinate: banner.hasFraction
            value: banner.fraction
            percent: banner.stripPercent
            label: banner.stripLabel
            onTap: banner.expand()
        }
    }
}
