import QtQuick
import Larkmoor.Zivo

// The upload screen's header: the logo, the name and what it does.
Column {
    id: header
    objectName: "newArcHeader"
    spacing: Theme.space4

    LogoMark {
        objectName: "headerLogo"
        height: 60
        width: 60
        Accessible.role: Accessible.Graphic
        Accessible.name: "The Larkmoor Zivo"
    }
    Text {
        objectName: "headerTitle"
        width: Math.min(implicitWidth, 640)
        text: "The Larkmoor Zivo\u2122"
        wrapMode: Text.Wrap
        font.family: Theme.displayFamily
        font.pixelSize: Theme.headlineLargeSize
        font.weight: Font.ExtraBold
        color: Theme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "headerDescription"
        width: 560
        text: "Drop a file and The Larkmoor Zivo\u2122 reshapes it into a customizable gentle arc."
        wrapMode: Text.Wrap
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodyLargeSize
        color: Theme.inkMuted
    }
}
