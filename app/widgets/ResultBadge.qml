import QtQuick
import Larkmoor.Zivo

// A small accent circle with a white mark, followed by its label in the
// large title style: the heading of the result screens.
Row {
    id: badge

    /// The label after the circle.
    property string label: ""
    /// The LineIcon kind inside the circle (Check or Cross).
    property int mark: LineIcon.Check
    /// Where the label starts, from the badge's left edge.
    readonly property real textInset: circle.width + spacing

    spacing: Theme.space5
    Accessible.role: Accessible.Heading
    Accessible.name: label

    Rectangle {
        id: circle
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 15
        color: Theme.accent
        LineIcon {
            anchors.centerIn: parent
            width: 20
            height: 20
            kind: badge.mark
            strokeWidth: 2.6
            color: Theme.surface
        }
    }
    Text {
        objectName: "badgeLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: badge.label
        font.family: Theme.displayFamily
        font.pixelSize: Theme.titleLargeSize
        font.weight: Theme.titleLargeWeight
        color: Theme.ink
    }
}
