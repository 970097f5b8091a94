import QtQuick
import Larkmoor.Zivo

// Two pictures of pages fanned over each other with a status badge at the
// bottom; mirrored, the fan opens the other way.
Item {
    id: stack

    property url first
    property url second
    property bool mirrored: false
    /// "done" or "failed": the badge over the pages.
    property string status: "done"

    readonly property real d: mirrored ? -1 : 1

    width: 320
    height: 342

    Document {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: -32 * stack.d
        anchors.verticalCenterOffset: 5
        rotation: -10 * stack.d
        source: stack.first
    }
    Document {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 31 * stack.d
        anchors.verticalCenterOffset: 12
        rotation: 24 * stack.d
        source: stack.second
    }
    FileStatusBadge {
        objectName: "documentStackBadge"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height / 2
        diameter: 64
        status: stack.status
    }
}
