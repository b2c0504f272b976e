import QtQuick
import Quintaro.Home

// A plain tail rail of one watch type.
PosterRailSection {
    id: root
    required property TailRailSection section

    title: section.title
    model: section.titles
    owner: section
    onSeeAll: section.seeAll(root)
    delegate: HomeFlyingCard {
        required property var model
        title: model
        scope: root.section.heroScope
    }
}
