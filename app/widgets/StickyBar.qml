import QtQuick
import Larkmoor.Zivo

// The compact bar that takes over the header once the page has scrolled: the
// back button at the left, the title at the right, slid in from above.
Rectangle {
    id: bar
    objectName: "stickyBar"

    /// Whether the bar is in place (true) or hidden above its place.
    property bool shown: false
    /// The screen's title, shown at the right end.
    property string title
    /// Label of the back button.
    property string backLabel: "Back to new arc"

    readonly property int motionDuration: ReducedMotion.enabled ? 0 : 200

    height: 52
    color: Theme.surface
    // While hidden it takes no pointer input and no focus.
    enabled: shown
    visible: opacity > 0
    opacity: shown ? 1 : 0
    transform: Translate {
        id: shift
        y: bar.shown ? 0 : -bar.height
        Behavior on y {
            NumberAnimation {
                duration: bar.motionDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }
    Behavior on opacity {
        NumberAnimation { duration: bar.motionDuration }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.hairline
    }

    Item {
        width: Math.min(760, bar.width - 48)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        BackButton {
            objectName: "stickyBackButton"
            x: -iconInset
            anchors.verticalCenter: parent.verticalCenter
            text: bar.backLabel
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: bar.title
            font.family: Theme.displayFamily
            font.pixelSize: Theme.titleMediumSize
            font.weight: Font.ExtraBold
            color: Theme.ink
        }
    }
}
