import QtQuick
import Larkmoor.Zivo

// The settings screen's body: a line of introduction, the live preview, the
// four sliders and the typeface choice, all reading from and writing to the
// screen's settings holder.
Column {
    id: section
    objectName: "readingSection"

    /// The screen's settings holder.
    required property SettingsCubit cubit
    readonly property readingSettings settings: cubit.state
    /// The typeface buttons, the last controls of the page.
    readonly property Item typefaces: typefaceChoice

    spacing: Theme.space7

    Text {
        width: parent.width
        text: "Shape how text bends along the arc as you read."
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodyMediumSize
        color: Theme.inkMuted
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.Paragraph
        Accessible.name: text
    }

    PreviewCard {
        width: parent.width
        settings: section.settings
    }

    Column {
        width: parent.width
        topPadding: Theme.space3

        SettingRow {
            objectName: "arcRadiusRow"
            width: parent.width
            label: "Arc radius"
            description: "A larger radius makes a flatter, gentler arc."
            valueText: SettingValueFormat.whole(section.settings.arcRadius)
            SettingSlider {
                objectName: "arcRadiusSlider"
                anchors.fill: parent
                Accessible.name: "Arc radius"
                range: ReadingSettingsRanges.arcRadius
                settingValue: section.settings.arcRadius
                onEdited: (value) => section.cubit.setArcRadius(value)
                onEditingFinished: section.cubit.commit()
            }
        }
        SettingRow {
            objectName: "fontSizeRow"
            width: parent.width
            label: "Font size"
            description: "Size of the text as it follows the arc."
            valueText: SettingValueFormat.whole(section.settings.fontSize)
            SettingSlider {
                objectName: "fontSizeSlider"
                anchors.fill: parent
                Accessible.name: "Font size"
                range: ReadingSettingsRanges.fontSize
                settingValue: section.settings.fontSize
                onEdited: (value) => section.cubit.setFontSize(value)
                onEditingFinished: section.cubit.commit()
            }
        }
        SettingRow {
            objectName: "lineSpacingRow"
            width: parent.width
            label: "Line spacing"
            description: "Breathing room between stacked arcs."
            valueText: SettingValueFormat.oneDecimal(section.settings.lineSpacing)
            SettingSlider {
                objectName: "lineSpacingSlider"
                anchors.fill: parent
                Accessible.name: "Line spacing"
                range: ReadingSettingsRanges.lineSpacing
                settingValue: section.settings.lineSpacing
                onEdited: (value) => section.cubit.setLineSpacing(value)
                onEditingFinished: section.cubit.commit()
            }
        }
        SettingRow {
            objectName: "pageWidthRow"
            width: parent.width
            label: "Page width"
            description: "Percentage of the page used for each line of text."
            valueText: SettingValueFormat.percent(section.settings.pageWidth)
            SettingSlider {
                objectName: "pageWidthSlider"
                anchors.fill: parent
                Accessible.name: "Page width"
                range: ReadingSettingsRanges.pageWidth
                settingValue: section.settings.pageWidth
                onEdited: (value) => section.cubit.setPageWidth(value)
                onEditingFinished: section.cubit.commit()
            }
        }
        TypefaceChoice {
            id: typefaceChoice
            width: parent.width
            current: section.settings.readingFont
            onChosen: (index) => section.cubit.setReadingFont(index)
        }
    }
}
