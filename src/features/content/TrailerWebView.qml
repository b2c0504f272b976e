import QtQuick
import QtWebEngine

// The trailer's web view, a locked-down decoration: the profile is off the record and loads
// nothing but the wrapper, the embed and its media; no navigation elsewhere, no new windows, no
// permissions, no input. The wrapper page is handed over with the site's address as its base,
// so the page, and the embed's Referer, carry the site's origin.
WebEngineView {
    id: view
    required property QtObject trailer

    enabled: false
    activeFocusOnPress: false
    backgroundColor: "transparent"
    zoomFactor: 1
    settings.javascriptEnabled: true
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.pluginsEnabled: false
    settings.focusOnNavigationEnabled: false
    settings.errorPageEnabled: false

    function loadWrapper() {
        view.loadHtml(view.trailer.wrapperHtml, view.trailer.wrapperUrl)
    }

    Component.onCompleted: loadWrapper()

    onLoadingChanged: function(info) {
        if (info.status === WebEngineView.LoadStartedStatus)
            view.trailer.webViewCreated()
        else if (info.status === WebEngineView.LoadSucceededStatus)
            view.trailer.pageFinished()
    }
    onNavigationRequested: function(request) {
        if (!view.trailer.navigationAllowed(request.url, request.isMainFrame))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onFeaturePermissionRequested: function(securityOrigin, feature) {
        view.grantFeaturePermission(securityOrigin, feature, false)
    }
    onRenderProcessTerminated: function(status, exitCode) {
        view.trailer.webViewFailed()
    }
    onJavaScriptDialogRequested: function(request) {
        request.accepted = true
        request.dialogReject()
    }
    onFullScreenRequested: function(request) {
        request.reject()
    }

    Connections {
        target: view.trailer
        function onLoadRequested() {
            view.loadWrapper()
        }
    }
}
