import QtQuick
import Quintaro.Home

// Gives its card a flight tag, so the card flies between this page and an expand page that shows
// the same title under the same scope. Without scope or id there is no tag.
Item {
    id: root
    property string scope
    property double contentId: 0
    property Item card: null
    readonly property string tag: RailMath.heroTag(scope, contentId)
    property string enrolled

    implicitWidth: card ? card.implicitWidth : 0
    implicitHeight: card ? card.implicitHeight : 0

    function enroll() {
        if (enrolled.length > 0 && card)
            ExpandFlight.withdraw(enrolled, card)
        enrolled = card ? tag : ""
        if (enrolled.length > 0)
            ExpandFlight.enroll(enrolled, card)
    }
    onTagChanged: enroll()
    onCardChanged: enroll()
    Component.onCompleted: enroll()
    Component.onDestruction: if (enrolled.length > 0 && card) ExpandFlight.withdraw(enrolled, card)
}
