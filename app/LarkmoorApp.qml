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
        initialScreen: Navigator.startScreenUrl(root.setupComplete)
    }

    TransientMessageBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Clear of the controls that the screen on top keeps along the bottom
        // edge (its messageBarClearance), with a gap of its own.
        anchors.bottomMargin: Theme.space7 + (stack.currentItem ? stack.currentItem.messageBarClearance ?? 0 : 0)
        maximumWidth: Math.min(640, parent.width - 48)
    }
}
