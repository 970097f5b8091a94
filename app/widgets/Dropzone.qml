import QtQuick
import Larkmoor.Zivo

// The drop zone: the drop target and the list of files handed to it. Empty,
// it invites a drop; with files, their cards fill the left three fifths and
// the right two fifths take more. Dragging files over it lights it up.
Pressable {
    id: zone
    objectName: "dropzone"

    /// The zone's logic: drops, browsing, the queue and what a card opens.
    property FileIntake controller
    /// True while files are dragged over the zone.
    readonly property bool dragging: controller ? controller.dragging : false
    /// Number of cards shown (the newest three files at most).
    readonly property int shownCount: controller && controller.files ? controller.files.count : 0
    /// True once the queue holds a file: cards on the left, a drop area on the right.
    readonly property bool split: shownCount > 0
    /// The cards' area, for the feature tour and tests; null while the queue is empty.
    readonly property Item cardsArea: splitZone.item ? splitZone.item.cardsArea : null
    /// The zone's fill colour, which the cards blend their edges into.
    readonly property color backdrop: fill.fillColor

    implicitHeight: 266
    ringRadius: 20
    ringGap: 5
    Accessible.name: DropzoneTexts.title(split, dragging) + ", " + DropzoneTexts.subtitle(split, dragging)
    onActivated: zone.browse()

    function browse() {
        if (controller)
            controller.browse()
    }

    // Only the newest three files get a card.
    function showNewestThree() {
        if (controller && controller.files)
            controller.files.limit = 3
    }
    onControllerChanged: showNewestThree()
    Component.onCompleted: showNewestThree()

    SoftShadow {
        objectName: "dropzoneGlow"
        anchors.fill: parent
        anchors.margins: -blur
        blur: 24
        radius: 20
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
        opacity: zone.dragging ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !ReducedMotion.enabled
            NumberAnimation { duration: 160 }
        }
    }
    // The card and its dashed outline, one picture drawn on a worker.
    DropzoneBackdrop {
        id: fill
        objectName: "dropzoneBackdrop"
        anchors.fill: parent
        radius: 20
        fillColor: zone.dragging ? Theme.accentWash : Theme.surface
        Behavior on fillColor {
            enabled: !ReducedMotion.enabled
            ColorAnimation { duration: 160 }
        }
        borderColor: zone.dragging ? Theme.accent : Theme.controlBorder
        strokeWidth: zone.dragging ? 2.0 : 1.5
    }
    // Empty queue: the whole zone browses on a click.
    Item {
        id: emptyZone
        objectName: "emptyZone"
        anchors.fill: parent
        visible: !zone.split

        MouseArea {
            anchors.fill: parent
            onClicked: zone.browse()
        }
        Column {
            anchors.centerIn: parent
            spacing: Theme.space5
            scale: LayoutMath.fitScale(implicitWidth, implicitHeight, parent.width - 32, parent.height - 32)

            DropGlyphCircle {
                anchors.horizontalCenter: parent.horizontalCenter
                diameter: 100
                glyphSize: 54
                dragging: zone.dragging
            }
            Item {
                width: 1
                height: 8
            }
            // Drawn on workers while the screen builds (and again when a drag changes them).
            PrerenderedLabel {
                objectName: "dropTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: DropzoneTexts.title(false, zone.dragging)
                fontFamily: Theme.displayFamily
                pixelSize: Theme.headlineSmallSize
                fontWeight: Font.Bold
                color: Theme.ink
            }
            PrerenderedLabel {
                objectName: "dropSubtitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: DropzoneTexts.subtitle(false, zone.dragging)
                fontFamily: Theme.bodyFamily
                pixelSize: Theme.bodyLargeSize
                fontWeight: Font.Medium
                color: Theme.accent
            }
        }
    }

    // Files in the queue: cards | dashed rule | a smaller drop area. Built
    // (and compiled) when the first file arrives, so the empty screen draws sooner.
    Loader {
        id: splitZone
        objectName: "splitZone"
        anchors.fill: parent
        active: zone.split
        visible: zone.split
        Component.onCompleted: setSource("DropzoneQueue.qml", {"zone": zone})
    }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        onEntered: (drag) => {
            if (!drag.hasUrls) {
                drag.accepted = false
                return
            }
            drag.accept(Qt.CopyAction)
            if (zone.controller)
                zone.controller.dragging = true
        }
        onExited: if (zone.controller) zone.controller.dragging = false
        onDropped: (drop) => {
            if (!zone.controller)
                return
            zone.controller.dragging = false
            if (!drop.hasUrls)
                return
            drop.accept(Qt.CopyAction)
            zone.controller.handleDrop(drop.urls)
        }
    }
}
