pragma Singleton
import QtQuick
import Quintaro.Theme

// The settings of the one dark theme for controls that the toolkit would otherwise style:
// dividers, icons, selection, app bars, cards, buttons, text fields and bottom sheets.
QtObject {
    readonly property color background: AppColors.bg

    // Colour scheme.
    readonly property color schemePrimary: "#E8A13A"
    readonly property color schemeOnPrimary: "#0E0E0D"
    readonly property color schemeSecondary: "#201E1B"
    readonly property color schemeOnSecondary: "#F5F2EA"
    readonly property color schemeError: "#C4503A"
    readonly property color schemeOnError: "#F5F2EA"
    readonly property color schemeSurface: "#0E0E0D"
    readonly property color schemeOnSurface: "#F5F2EA"
    readonly property color schemeSurfaceContainer: "#161513"
    readonly property color schemeOnSurfaceVariant: "#B8AFA4"
    readonly property color schemeOutline: "#2E2A26"

    readonly property color dividerColor: "#2E2A26"
    readonly property real dividerThickness: 1

    readonly property real iconSize: 20
    readonly property color iconColor: "#F5F2EA"

    readonly property color cursorColor: "#F5F2EA"
    readonly property color selectionColor: AppColors.alpha("#F5F2EA", 0.22)

    readonly property color appBarBackground: "#0E0E0D"
    readonly property color appBarForeground: "#F5F2EA"

    readonly property color cardColor: "#161513"
    readonly property real cardRadius: 18

    readonly property color sheetColor: "#1A1815"
    readonly property real sheetRadius: 24

    // Keyboard focus: a ring in the accent colour just outside the control, shown only when the
    // focus came from the keyboard (a click never draws it).
    readonly property color focusRingColor: AppColors.accent
    readonly property real focusRingWidth: 2
    readonly property real focusRingGap: 2

    // Page transitions on this desktop: fade forwards.
    readonly property int pageTransitionMs: 300
}
