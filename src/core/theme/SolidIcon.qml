import QtQuick
import Quintaro.Theme

// A filled glyph (rating star, play, pause, check) in one colour.
AppIcon {
}
