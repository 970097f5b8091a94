import QtQuick
import Larkmoor.Zivo

// A small white page with its label under it. The page content is laid out
// 136 wide and scaled as a whole to fill the card.
Column {
    id: card

    /// The caption under the card.
    property string label: ""
    /// Colour of the caption.
    property color labelColor: Theme.inkMuted
    /// Makes the page content, laid out 136 wide.
    property Component page

    spacing: Theme.space5
    Accessible.role: Accessible.Graphic
    Accessible.name: label + " sample page"

    Rectangle {
        width: 302.4
        height: 342
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline

        FitBox {
            id: fit
            anchors.fill: parent
            anchors.margins: Theme.space8
            upscale: true
            Loader {
                sourceComponent: card.page
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: card.label
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodySmallSize
        font.weight: Font.DemiBold
        color: card.labelColor
    }
}
