import QtQuick
import Larkmoor.Zivo

// The drop zone's round badge: the drop glyph in a pale circle, turning to an
// accent circle with a white glyph while files are dragged over the zone.
// One picture, drawn on a worker while the screen builds.
DropGlyphBadge {
    id: circle
    objectName: "dropGlyphCircle"

    /// Diameter of the circle.
    property real diameter: 100
    /// True while files are dragged over the zone.
    property bool dragging: false

    width: diameter
    height: diameter

    Behavior on diameter {
        enabled: !ReducedMotion.enabled
        NumberAnimation { duration: 160 }
    }

    shadowColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, circle.dragging ? 0.28 : 0.14)
    fillColor: circle.dragging ? Theme.accent : Theme.accentWash
    Behavior on fillColor {
        enabled: !ReducedMotion.enabled
        ColorAnimation { duration: 160 }
    }
    glyphColor: circle.dragging ? Theme.surface : Theme.accent
}
