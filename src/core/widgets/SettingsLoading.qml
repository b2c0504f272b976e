import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The body of a settings card while its data loads.
Row {
    spacing: 10
    Spinner {
        anchors.verticalCenter: parent.verticalCenter
        size: 15
        strokeWidth: 2
        color: AppColors.accent
    }
    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: "Loading…"
        font: AppTypography.body(13)
        color: AppColors.muted
    }
}
