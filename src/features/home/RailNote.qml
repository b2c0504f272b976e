import QtQuick
import Quintaro.Theme
import Quintaro.Home

// One muted line in place of a rail.
AppText {
    objectName: "railNote"
    x: RailMath.sideInset
    width: (parent ? parent.width : 0) - 2 * RailMath.sideInset
    bottomPadding: 16
    font: AppTypography.body(14)
    color: AppColors.muted
    wrapMode: Text.Wrap
}
