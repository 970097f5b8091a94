import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// The root: one navigation stack of full-window screens and the overlays
// that float above it (the transient message bar).
Item {
    id: root
    objectName: "larkmoorApp"

    /// True when the user finished the onboarding: the stack starts on the upload screen.
    required property bool setupComplete

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true

        // The connection-lost route fades instead of sliding.
        property bool fadeRoute: false

        initialItem: Navigator.urlOf(root.setupComplete ? "UploadScreen" : "OnboardingScreen")
        onDepthChanged: Navigator.depth = depth
        // The screen on top takes the keyboard: Tab starts from it and its Escape works at once.
        onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
        Component.onCompleted: Navigator.depth = depth

        pushEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.fadeRoute ? 180 : 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: stack.fadeRoute ? 0 : stack.width * 0.08; to: 0; duration: stack.fadeRoute ? 0 : 260; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: stack.fadeRoute ? 1 : 0.6; duration: stack.fadeRoute ? 180 : 260 }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: stack.fadeRoute ? 1 : 0.6; to: 1; duration: stack.fadeRoute ? 220 : 260 }
        }
        popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeRoute ? 220 : 200; easing.type: Easing.InCubic }
            NumberAnimation { property: "x"; from: 0; to: stack.fadeRoute ? 0 : stack.width * 0.08; duration: stack.fadeRoute ? 0 : 200; easing.type: Easing.InCubic }
        }
        replaceEnter: pushEnter
        replaceExit: pushExit

        Connections {
            target: Navigator
            function onPushRequested(url, properties, fade) {
                stack.fadeRoute = fade
                stack.push(url, properties)
            }
            function onReplaceRequested(url, properties) {
                stack.fadeRoute = false
                stack.replace(url, properties)
            }
            function onPopRequested() {
                stack.fadeRoute = stack.currentItem && stack.currentItem.fadeRoute === true
                stack.pop()
            }
        }
    }

    TransientMessageBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
