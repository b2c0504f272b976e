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

    // An animation's first frame shows its start, so a fade in from nothing would draw the page
    // only on the second frame. Fades in start one frame's step in: the first frame shows the page
    // as a frame later would have, and the fade ends when it did. The page going out is seen in
    // that frame either way, and fades as it did.
    readonly property int stepMs: 16
    readonly property int fadeInMs: pageMs * 3 / 4
    readonly property int fadeOutMs: pageMs / 2
    readonly property real fadeInFrom: stepMs / fadeInMs

    pushEnter: Transition {
        ParallelAnimation {
            XAnimator { from: stack.travel; to: 0; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: stack.fadeInFrom; to: 1
                              duration: stack.fadeInMs - stack.stepMs; easing.type: Easing.Linear }
        }
    }
    pushExit: Transition {
        ParallelAnimation {
            XAnimator { from: 0; to: -stack.travel; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeOutMs
                              easing.type: Easing.Linear }
        }
    }
    popEnter: Transition {
        ParallelAnimation {
            XAnimator { from: -stack.travel; to: 0; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: stack.fadeInFrom; to: 1
                              duration: stack.fadeInMs - stack.stepMs; easing.type: Easing.Linear }
        }
    }
    popExit: Transition {
        ParallelAnimation {
            XAnimator { from: 0; to: stack.travel; duration: stack.pageMs
                              easing.type: Easing.BezierSpline; easing.bezierCurve: stack.forwardCurve }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeOutMs
                              easing.type: Easing.Linear }
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit

    // The expand transition: the page fades in and out over the page below, which stays still.
    // Transitions are read when an operation starts, so they are swapped in for that one only.
    // Its fade in starts one frame's step in, as the page fades do, on the rest of the same curve.
    readonly property var expandIn: stack.steppedIn([0.05, 0.7, 0.1, 1.0, 1, 1], 450)
    readonly property Transition expandEnter: Transition {
        NumberAnimation {
            property: "opacity"; from: stack.expandIn.from; to: 1; duration: stack.expandIn.duration
            easing.type: Easing.BezierSpline; easing.bezierCurve: stack.expandIn.curve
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

    // The part of an easing curve (one cubic segment, [x1, y1, x2, y2, 1, 1]) that is left one
    // step into a fade from 0 to 1 of `ms`: where the fade stands then, the rest of the curve
    // scaled to a whole one, and the time left. The segment is split where its time reaches the
    // step, so the fade goes on exactly as the whole curve would have.
    function steppedIn(c, ms) {
        const step = stepMs / ms
        const at = (a, b, t) => a + (b - a) * t
        const bx = t => 3 * (1 - t) * (1 - t) * t * c[0] + 3 * (1 - t) * t * t * c[2] + t * t * t
        let lo = 0, hi = 1
        for (let i = 0; i < 40; ++i) {
            const mid = (lo + hi) / 2
            if (bx(mid) < step) lo = mid
            else hi = mid
        }
        const t = (lo + hi) / 2
        const p = [[0, 0], [c[0], c[1]], [c[2], c[3]], [1, 1]]
        const p12 = [at(p[1][0], p[2][0], t), at(p[1][1], p[2][1], t)]
        const p23 = [at(p[2][0], p[3][0], t), at(p[2][1], p[3][1], t)]
        const p01 = [at(p[0][0], p[1][0], t), at(p[0][1], p[1][1], t)]
        const p012 = [at(p01[0], p12[0], t), at(p01[1], p12[1], t)]
        const p123 = [at(p12[0], p23[0], t), at(p12[1], p23[1], t)]
        const start = [at(p012[0], p123[0], t), at(p012[1], p123[1], t)]
        const nx = x => (x - start[0]) / (1 - start[0])
        const ny = y => (y - start[1]) / (1 - start[1])
        return { from: start[1], duration: ms - stepMs,
                 curve: [nx(p123[0]), ny(p123[1]), nx(p23[0]), ny(p23[1]), 1, 1] }
    }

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
