import QtQuick
import Quintaro.Home
import Quintaro.Widgets

// A tail row with buckets: the chosen bucket's rail and the chooser beside the title.
PosterRailSection {
    id: root
    required property BucketSection section

    title: section.title
    model: section.titles
    owner: section
    railKey: section.railKey
    loading: section.loading
    emptyText: section.emptyText
    trailing: chooser
    onSeeAll: section.seeAll(root)
    delegate: HomeFlyingCard {
        required property var model
        title: model
        scope: root.section.heroScope
    }

    Component {
        id: chooser
        RailDropdown {
            options: root.section.buckets
            selected: root.section.slug
            onPicked: (value) => root.section.pick(value)
        }
    }
}
