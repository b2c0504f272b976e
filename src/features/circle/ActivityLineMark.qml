import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// A verb's mark in a poster-sized box, for an expanded line without a poster.
Rectangle {
    id: root
    property string verb
    readonly property var mark: InboxIcons.verbMark(verb)
    width: 26
    height: 38
    radius: 4
    color: AppColors.placeholder
    AppIcon {
        anchors.centerIn: parent
        icon: root.mark.glyph
        size: 14
        color: root.mark.accent ? AppColors.brand : AppColors.muted
    }
}
