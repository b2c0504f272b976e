import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Navigation
import Quintaro.Theme

// A StackView whose routes a Navigator tracks. A page refuses a pop with `PopGuard.allowed: false`.
StackView {
    id: stack

    // Zero-duration transitions for stacks that swap pages in place (the inner stack of the wide
    // layout); the default ones otherwise.
    property bool instant: false
    readonly property Navigator navigator: Navigator {}

    // The theme's page transition on this desktop, fade forwards: the incoming page moves a
    // quarter of the width in from its side while it fades in, the outgoing one a quarter
    // onwards while it fades out. With animations off pages change at once. The scene graph
    // moves the pages (an animator): their geometry reads as where they come to rest.
    readonly property int pageMs: AppTheme.pageTransitionMs
    readonly property real travel: width / 4
    readonly property var forwardCurve: [0.2, 0.0, 0.0, 1.0, 1, 1]

    pushEnter: Transition {
        ParallelAnimation {
            XAnimator { from: stack.travel; to: 0; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.pageMs * 3 / 4
                              easing.type: Easing.Linear }
        }
    }
    pushExit: Transition {
        ParallelAnimation {
            XAnimator { from: 0; to: -stack.travel; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.pageMs / 2
                              easing.type: Easing.Linear }
        }
    }
    popEnter: Transition {
        ParallelAnimation {
            XAnimator { from: -stack.travel; to: 0; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.pageMs * 3 / 4
                              easing.type: Easing.Linear }
        }
    }
    popExit: Transition {
        ParallelAnimation {
            XAnimator { from: 0; to: stack.travel; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.pageMs / 2
                              easing.type: Easing.Linear }
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit

    // The expand transition: the page fades in and out over the page below, which stays still.
    // Transitions are read when an operation starts, so they are swapped in for that one only.
    readonly property Transition expandEnter: Transition {
        NumberAnimation {
            property: "opacity"; from: 0; to: 1; duration: 450
            easing.type: Easing.BezierSpline; easing.bezierCurve: [0.05, 0.7, 0.1, 1.0, 1, 1]
        }
    }
    readonly property Transition expandExit: Transition {
        NumberAnimation {
            property: "opacity"; from: 1; to: 0; duration: 300
            easing.type: Easing.BezierSpline; easing.bezierCurve: [0.3, 0.0, 0.8, 0.15, 1, 1]
        }
    }
    // The page below keeps its place and stays painted while the other one moves.
    readonly property Transition holdStill: Transition { PauseAnimation { duration: 450 } }
    readonly property Transition holdStillShort: Transition { PauseAnimation { duration: 300 } }

    // After the initial item is on the stack, so the navigator adopts it as its first route.
    Component.onCompleted: navigator.stack = stack

    readonly property bool animates: !instant && !Motion.animationsOff

    function pushPage(page, properties, animated, transition) {
        const op = (animated && animates) ? StackView.PushTransition : StackView.Immediate
        if (op === StackView.Immediate) {
            // Shown in place: nothing of the page transitions' start (their offset and fade)
            // may stay on it.
            const shown = stack.push(page, properties || {}, op)
            if (shown) {
                shown.x = 0
                shown.opacity = 1
            }
            return shown
        }
        if (transition !== Navigator.Expand)
            return stack.push(page, properties || {}, op)
        const enter = stack.pushEnter, exit = stack.pushExit
        stack.pushEnter = expandEnter
        stack.pushExit = holdStill
        const item = stack.push(page, properties || {}, op)
        stack.pushEnter = enter
        stack.pushExit = exit
        return item
    }
    function replacePage(page, properties, animated) {
        if (stack.depth < 1)
            return null
        const op = (animated && animates) ? StackView.ReplaceTransition : StackView.Immediate
        const shown = stack.replace(stack.currentItem, page, properties || {}, op)
        if (shown && op === StackView.Immediate) {
            shown.x = 0
            shown.opacity = 1
        }
        return shown
    }
    function popPage(transition) {
        if (stack.depth <= 1)
            return
        if (!animates || transition !== Navigator.Expand) {
            // Down to the page below: pop(null) would pop down to the first page.
            stack.pop(stack.get(stack.depth - 2, StackView.ForceLoad),
                      animates ? StackView.PopTransition : StackView.Immediate)
            // A page that went out with the fade forwards comes back in place when nothing
            // animates it back.
            if (!animates && stack.currentItem) {
                stack.currentItem.x = 0
                stack.currentItem.opacity = 1
            }
            return
        }
        const enter = stack.popEnter, exit = stack.popExit
        stack.popEnter = holdStillShort
        stack.popExit = expandExit
        stack.pop(stack.get(stack.depth - 2, StackView.ForceLoad), StackView.PopTransition)
        stack.popEnter = enter
        stack.popExit = exit
    }
    function topPage() { return stack.currentItem }
}
