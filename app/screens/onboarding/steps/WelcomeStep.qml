import QtQuick
import Larkmoor.Zivo

// Step 0: the logo, the product's name and its one-sentence promise, with the
// arc motif rising behind the top-right corner.
Item {
    id: step
    objectName: "welcomeStep"
    clip: true

    ArcMotif {
        size: 420
        width: 420
        height: 420
        x: step.width - width + 120
        y: -140
    }

    FitBox {
        anchors.fill: parent
        anchors.margins: Theme.space15

        Column {
            width: 500
            spacing: Theme.space9

            LogoMark {
                height: 64
                width: 64
                Accessible.role: Accessible.Graphic
                Accessible.name: "The Larkmoor Zivo logo"
            }
            Text {
                width: parent.width
                text: "The Larkmoor Zivo™"
                wrapMode: Text.Wrap
                font.family: Theme.displayFamily
                font.pixelSize: Theme.headlineLargeSize
                font.weight: Font.ExtraBold
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "welcomeTagline"
                width: parent.width
                text: "The Larkmoor Zivo™ helps readers experience text through a format designed to align with the brain's visual processing system"
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.leadSize
                color: Theme.inkMuted
            }
        }
    }
}
