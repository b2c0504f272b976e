import QtQuick
import Quintaro.Widgets

// A placeholder block with half-circle ends.
Skeleton {
    radius: height / 2
}
