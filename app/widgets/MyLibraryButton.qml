import QtQuick
import Larkmoor.Zivo

// The way from the upload screen to the library. A saved arc marks it: the
// book icon plays its falling-arrow animation, the button turns to the accent
// colours and a beacon pulses on its corner until the next click.
ButtonBase {
    id: control
    objectName: "myLibraryButton"

    /// True from a saved arc until the next click.
    readonly property bool marked: buttonState.marked
    /// The icon animation's value, 0..1; 0 at rest.
    property real iconProgress: 0

    text: "My Library"
    padding: 0
    leftPadding: 14
    rightPadding: 16
    implicitHeight: 40
    Accessible.name: marked ? "My Library, new arc saved" : text

    LibraryButtonState {
        id: buttonState
        onIconAnimationRequested: iconAnimation.restart()
    }

    NumberAnimation {
        id: iconAnimation
        target: control
        property: "iconProgress"
        from: 0
        to: 1
        duration: 1100
        // Back to the plain book at once when a run completes.
        onFinished: control.iconProgress = 0
    }

    onClicked: buttonState.open()

    contentItem: Row {
        spacing: 8
        AnimatedLibraryIcon {
            objectName: "animatedLibraryIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            progress: control.iconProgress
            color: control.marked ? Theme.accent : Theme.ink
        }
        // Drawn on a worker while the screen builds.
        PrerenderedLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            fontFamily: Theme.bodyFamily
            pixelSize: Theme.buttonLabelSize
            fontWeight: Theme.buttonLabelWeight
            color: control.marked ? Theme.accent : Theme.ink
        }
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: control.marked ? Theme.accentWash : Theme.surface
        border.width: 1
        border.color: control.marked ? Theme.accentWashBorder : Theme.controlBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.accent
            opacity: control.down ? 0.12 : control.hovered ? 0.06 : 0
        }
    }

    // Over the top-right corner, 7 pixels beyond both edges; it takes no
    // clicks, so they reach the button. Loaded by address: compiled with the
    // first saved arc, not at start.
    Loader {
        active: control.marked
        x: control.width - 22 + 7
        y: -7
        width: 22
        height: 22
        source: "NewArcBeacon.qml"
    }
}
