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
    // Drawn on a worker while the screen builds: the labels' typefaces and
    // glyphs would otherwise cost the first frame.
    PrerenderedLabel {
        objectName: "headerTitle"
        width: Math.min(implicitWidth, 640)
        text: "The Larkmoor Zivo\u2122"
        wrapWidth: 640
        fontFamily: Theme.displayFamily
        pixelSize: Theme.headlineLargeSize
        fontWeight: Font.ExtraBold
        color: Theme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    PrerenderedLabel {
        objectName: "headerDescription"
        width: 560
        text: "Drop a file and The Larkmoor Zivo\u2122 reshapes it into a customizable gentle arc."
        wrapWidth: 560
        fontFamily: Theme.bodyFamily
        pixelSize: Theme.bodyLargeSize
        color: Theme.inkMuted
    }
}
