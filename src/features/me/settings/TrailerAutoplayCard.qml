import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Settings

// Whether a title's trailer plays by itself when its page opens; kept on the account.
SettingsCard {
    id: root
    objectName: "trailerAutoplayCard"
    property var user
    property AccountPrefsController prefs: AccountPrefsController { view: root }

    title: "Trailer Autoplay"
    subtitle: "Automatically play the trailer when you open a title."
    icon: MeSettingsIcons.playCircle
    trailing: SettingsSwitch {
        objectName: "trailerSwitch"
        value: root.user ? root.user.trailerAutoplay : true
        busy: root.prefs.trailerBusy
        onChanged: (newValue) => root.prefs.toggleTrailer(newValue)
    }
}
