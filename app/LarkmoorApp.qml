import QtQuick
import Larkmoor.Zivo

// The root: one navigation stack of full-window screens and the overlays
// that float above it (the transient message bar).
Item {
    id: root
    objectName: "larkmoorApp"

    /// True when the user finished the onboarding: the stack starts on the upload screen.
    required property bool setupComplete

    ScreenStack {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true
        initialScreen: Navigator.urlOf(root.setupComplete ? "UploadScreen" : "OnboardingScreen")
    }

    TransientMessageBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
