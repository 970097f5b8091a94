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
    spacing: Theme.space4

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: intro.overline
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.smallTextSize
        font.weight: Font.Bold
        font.letterSpacing: 2
        font.capitalization: Font.AllUppercase
        color: Theme.accent
        Accessible.role: Accessible.Paragraph
        Accessible.name: text
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: intro.heading
        font.family: Theme.displayFamily
        font.pixelSize: Theme.headlineMediumSize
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
        font.pixelSize: Theme.bodyLargeSize
        color: Theme.inkMuted
        Accessible.role: Accessible.Paragraph
        Accessible.name: text
    }
}
