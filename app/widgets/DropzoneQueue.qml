import QtQuick
import Larkmoor.Zivo

// The drop zone with files in it: the newest cards on the left three fifths,
// a dashed rule, and a smaller drop area on the right. Its own file, loaded
// when the first file arrives: the cards and what they draw with are then
// compiled only by a start that needs them.
Row {
    id: split

    /// The drop zone this fills.
    required property Dropzone zone
    /// The cards' area, for the feature tour and tests.
    readonly property alias cardsArea: cardsArea

    Item {
        width: (parent.width - 1) * 3 / 5
        height: parent.height

        Item {
            anchors.fill: parent
            anchors.leftMargin: Theme.space15
            anchors.rightMargin: Theme.space13
            anchors.topMargin: Theme.space10
            anchors.bottomMargin: Theme.space11

            Item {
                id: queueHeader
                width: parent.width
                height: 34

                Text {
                    objectName: "countLabel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: DropzoneTexts.countLabel(zone.shownCount)
                    font.family: Theme.bodyFamily
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.6
                    color: Theme.inkFaint
                }
                TextButton {
                    id: clearButton
                    objectName: "clearButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Clear"
                    onClicked: if (zone.controller && zone.controller.queue) zone.controller.queue.clear()
                }
            }

            Item {
                id: cardsArea
                objectName: "queueCards"
                anchors.top: queueHeader.bottom
                anchors.topMargin: Theme.space3
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                readonly property real cardWidth: LayoutMath.cardWidth(width)
                readonly property real thumbnailWidth: LayoutMath.thumbnailWidth(width, height)

                Flow {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space12

                    Repeater {
                        model: zone.controller ? zone.controller.files : null
                        QueuedFileCard {
                            objectName: "queuedFileCard_" + model.fileId
                            width: cardsArea.cardWidth
                            thumbnailWidth: cardsArea.thumbnailWidth
                            fileId: model.fileId
                            name: model.name
                            typeLabel: model.typeLabel
                            sizeLabel: model.sizeLabel
                            status: model.status
                            previewUrl: model.previewUrl
                            openable: model.openable
                            backdrop: zone.backdrop
                            onOpened: (id) => zone.controller.openFile(id)
                        }
                    }
                }
            }
        }
    }

    DashedRule {
        height: parent.height
    }

    Item {
        objectName: "browseMoreArea"
        width: (parent.width - 1) * 2 / 5
        height: parent.height

        MouseArea {
            anchors.fill: parent
            onClicked: zone.browse()
        }
        Column {
            anchors.centerIn: parent
            spacing: Theme.space4
            scale: LayoutMath.fitScale(implicitWidth, implicitHeight, parent.width - 32, parent.height - 32)

            DropGlyphCircle {
                anchors.horizontalCenter: parent.horizontalCenter
                diameter: 64
                glyphSize: 32
                dragging: zone.dragging
            }
            Item {
                width: 1
                height: 6
            }
            Text {
                objectName: "dropMoreTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: DropzoneTexts.title(true, zone.dragging)
                font.family: Theme.displayFamily
                font.pixelSize: Theme.headlineSmallSize
                font.weight: Font.Bold
                color: Theme.ink
            }
            Text {
                objectName: "dropMoreSubtitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: DropzoneTexts.subtitle(true, zone.dragging)
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodyLargeSize
                font.weight: Font.Medium
                color: Theme.accent
            }
        }
    }
}
