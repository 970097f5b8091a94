import QtQuick
import Larkmoor.Zivo

// The round status badge of a queued file: pulsing arcs while it is
// processing, a check mark when done, a cross when it failed.
Item {
    id: badge

    /// "processing", "done" or "failed".
    property string status: "processing"
    /// Diameter of the badge.
    property real diameter: 34

    readonly property var easeOutQuart: [0.165, 0.84, 0.44, 1, 1, 1]

    width: diameter
    height: diameter
    // A picture of the state: the reader bridge has no role of its own for an indicator.
    Accessible.role: Accessible.Graphic
    Accessible.name: status === "done" ? "Done" : status === "failed" ? "Failed" : "Processing"

    Behavior on diameter {
        enabled: !ReducedMotion.enabled
        NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: badge.easeOutQuart }
    }

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 2
        anchors.bottomMargin: -blur - 2
        blur: 8
        radius: width / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline
    }

    component Layer: Item {
        id: layer
        property bool shown: false
        anchors.fill: parent
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !ReducedMotion.enabled
            NumberAnimation {
                duration: 200
                easing.type: layer.shown ? Easing.Bezier : Easing.Linear
                easing.bezierCurve: [0.165, 0.84, 0.44, 1, 1, 1]
            }
        }
    }

    Layer {
        shown: badge.status === "processing"
        PulsingArcs {
            objectName: "badgeArcs"
            anchors.fill: parent
        }
    }
    Layer {
        shown: badge.status === "done"
        LineIcon {
            objectName: "badgeCheck"
            anchors.centerIn: parent
            width: 18 * badge.diameter / 34
            height: width
            kind: LineIcon.Check
            strokeWidth: 3
            color: Theme.accent
        }
    }
    Layer {
        shown: badge.status === "failed"
        CrossPainter {
            objectName: "badgeCross"
            anchors.fill: parent
        }
    }
}
