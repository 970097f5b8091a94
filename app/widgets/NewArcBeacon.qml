import QtQuick
import Larkmoor.Zivo

// The pulsing mark on the library button's corner while a new arc waits to
// be seen. It stands still when the user asked for reduced motion.
Item {
    id: beacon
    objectName: "newArcBeacon"

    /// Where the current pulse stands, 0..1.
    property real pulse: 0
    /// True while the pulse repeats.
    readonly property bool pulsing: pulseAnimation.running

    implicitWidth: 22
    implicitHeight: 22

    // A picture of the state: the reader bridge has no role of its own for an indicator.
    Accessible.role: Accessible.Graphic
    Accessible.name: "New arc saved"

    BeaconPainter {
        anchors.fill: parent
        pulse: beacon.pulse
    }

    NumberAnimation {
        id: pulseAnimation
        target: beacon
        property: "pulse"
        from: 0
        to: 1
        duration: 1600
        loops: Animation.Infinite
    }

    function followMotionSetting() {
        if (ReducedMotion.enabled) {
            pulseAnimation.stop()
            beacon.pulse = 0
        } else if (!pulseAnimation.running) {
            pulseAnimation.start()
        }
    }

    // Follows the setting whenever it changes, not only at the start.
    readonly property bool reducedMotion: ReducedMotion.enabled
    onReducedMotionChanged: followMotionSetting()
    Component.onCompleted: followMotionSetting()
}
