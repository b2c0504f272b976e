import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Navigation

// A StackView whose routes a Navigator tracks. A page refuses a pop with `PopGuard.allowed: false`.
StackView {
    id: stack

    // Zero-duration transitions for stacks that swap pages in place (the inner stack of the wide
    // layout); the default ones otherwise.
    property bool instant: false
    readonly property Navigator navigator: Navigator {}

    // After the initial item is on the stack, so the navigator adopts it as its first route.
    Component.onCompleted: navigator.stack = stack

    function pushPage(page, properties, animated) {
        const op = (animated && !instant) ? StackView.PushTransition : StackView.Immediate
        return stack.push(page, properties || {}, op)
    }
    function popPage() {
        if (stack.depth > 1)
            stack.pop(null, instant ? StackView.Immediate : StackView.PopTransition)
    }
    function topPage() { return stack.currentItem }
}
