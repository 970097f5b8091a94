import QtQuick
import QtQuick.Layouts
import Larkmoor.Zivo

// The live preview: two lines of arced text drawn with the given settings, in
// the reading typeface, under a caption that spells the four values out.
Rectangle {
    id: card
    objectName: "previewCard"

    /// The settings to draw.
    property readingSettings settings

    readonly property real lineHeight: PreviewGeometry.lineHeight(settings.fontSize, settings.lineSpacing)

    implicitHeight: content.implicitHeight + 2 * content.anchors.margins
    radius: 16
    color: Theme.accentWash
    border.width: 1
    border.color: Theme.accentWashBorder

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.space9
        spacing: Theme.space5

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space5
            Text {
                text: "LIVE PREVIEW"
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.overlineSize
                font.weight: Font.Bold
                font.letterSpacing: 1.4
                color: Theme.accent
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "previewCaption"
                text: SettingValueFormat.caption(card.settings.arcRadius, card.settings.fontSize,
                                                 card.settings.lineSpacing, card.settings.pageWidth)
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.captionSize
                color: Theme.inkMuted
            }
        }

        Item {
            id: area
            objectName: "previewArea"
            Layout.fillWidth: true
            Layout.preferredHeight: PreviewGeometry.areaHeight(card.settings.fontSize, card.settings.lineSpacing,
                                                               card.settings.arcRadius, width)
            Accessible.role: Accessible.Grouping
            Accessible.name: "Live preview"

            Repeater {
                model: ["The arc of the moral universe is", "long, but it bends toward justice."]
                ArcedText {
                    objectName: "previewLine" + index
                    required property string modelData
                    required property int index
                    text: modelData
                    fontSize: card.settings.fontSize
                    radius: card.settings.arcRadius
                    fontWeight: Font.DemiBold
                    color: Theme.ink
                    fontFamily: card.settings.fontFamily
                    width: implicitWidth
                    height: implicitHeight
                    anchors.centerIn: parent
                    anchors.alignWhenCentered: false
                    anchors.verticalCenterOffset: (index === 0 ? -0.5 : 0.5) * card.lineHeight
                    scale: PreviewGeometry.fitScale(implicitWidth, implicitHeight, area.width, area.height)
                }
            }
        }
    }
}
