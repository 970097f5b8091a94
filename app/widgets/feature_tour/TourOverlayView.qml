import QtQuick
import Larkmoor.Zivo

// The tour overlay above the whole window: the dimmed backdrop with its hole,
// a layer that swallows clicks, drops and wheel turns, and the tooltip on top.
FocusScope {
    id: view
    objectName: "tourOverlay"

    /// The scope whose tour this shows.
    required property TourOverlayScope scope

    anchors.fill: parent
    focus: true
    // Escape skips the rest of the tour, as "Skip tour" does.
    Keys.onEscapePressed: view.scope.dismiss()

    TourBackdrop {
        objectName: "tourBackdrop"
        anchors.fill: parent
        color: view.scope.backdropColor
        hole: view.scope.highlightRect
        holeRadius: view.scope.highlightRadius
        holeCircle: view.scope.highlightCircle
    }

    MouseArea {
        objectName: "tourClickShield"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: mouse => view.scope.clickAt(mouse.x, mouse.y)
        onWheel: wheel => wheel.accepted = true
    }

    DropArea {
        anchors.fill: parent
    }
}
