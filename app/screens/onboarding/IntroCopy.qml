import QtQuick
import Larkmoor.Zivo

// The centred introduction of an onboarding step: an overline in accent
// capitals, a heading and one or two lines of explanation.
Column {
    id: intro

    property string overline: ""
    property string heading: ""
    property string text: ""

    width: 620
    spacing: 10

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: intro.overline
        font.family: Theme.bodyFamily
        font.pixelSize: 13
        font.weight: Font.Bold
        font.letterSpacing: 2
        font.capitalization: Font.AllUppercase
        color: Theme.accent
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: intro.heading
        font.family: Theme.displayFamily
        font.pixelSize: 34
        font.weight: Font.ExtraBold
        color: Theme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        lineHeight: 1.35
        text: intro.text
        font.family: Theme.bodyFamily
        font.pixelSize: 16
        color: Theme.inkMuted
    }
}
