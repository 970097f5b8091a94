import QtQuick
import Larkmoor.Zivo

// The drop zone's round badge: the drop glyph in a pale circle, turning to an
// accent circle with a white glyph while files are dragged over the zone.
Item {
    id: circle
    objectName: "dropGlyphCircle"

    /// Diameter of the circle.
    property real diameter: 100
    /// Size of the glyph inside.
    property real glyphSize: 54
    /// True while files are dragged over the zone.
    property bool dragging: false

    width: diameter
    height: diameter

    Behavior on diameter {
        enabled: !ReducedMotion.enabled
        NumberAnimation { duration: 160 }
    }

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 4
        anchors.bottomMargin: -blur - 4
        blur: 14
        radius: width / 2
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, circle.dragging ? 0.28 : 0.14)
    }
    Rectangle {
        objectName: "dropGlyphFill"
        anchors.fill: parent
        radius: width / 2
        color: circle.dragging ? Theme.accent : Theme.accentWash
        Behavior on color {
            enabled: !ReducedMotion.enabled
            ColorAnimation { duration: 160 }
        }
    }
    DropGlyphPainter {
        objectName: "dropGlyph"
        anchors.fill: parent
        glyphSize: circle.glyphSize
        color: circle.dragging ? Theme.surface : Theme.accent
    }
}
