import QtQuick
import QtQuick.Layouts
import Larkmoor.Zivo

// One setting: a hairline above; the label and its description on the left;
// on the right a part 320 wide with the slider (the row's child) and the
// value, right-aligned in a box 56 wide, so that all rows line up.
Item {
    id: row

    /// Name of the setting.
    property string label
    /// One line saying what the setting does.
    property string description
    /// The value as shown at the right.
    property string valueText
    /// The slider goes here.
    default property alias slider: sliderSlot.data

    implicitHeight: Math.max(texts.implicitHeight, 36) + 36

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.hairline
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: Theme.space11

        Column {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.space1
            Text {
                width: parent.width
                text: row.label
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodyMediumSize
                font.weight: Font.DemiBold
                color: Theme.ink
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: row.description
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.smallTextSize
                color: Theme.inkFaint
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Paragraph
                Accessible.name: text
            }
        }

        RowLayout {
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.space5
            Item {
                id: sliderSlot
                Layout.fillWidth: true
                Layout.preferredHeight: 32
            }
            Text {
                objectName: "settingValue"
                Layout.preferredWidth: 56
                text: row.valueText
                horizontalAlignment: Text.AlignRight
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodySmallSize
                font.weight: Font.DemiBold
                color: Theme.ink
            }
        }
    }
}
