import QtQuick
import Larkmoor.Zivo

// The reading typeface: a hairline above, the label and its description, then
// one option per face, each named and drawn in its own face so the choice
// reads at a glance. Tab reaches each face, Space chooses the focused one and
// the arrow keys choose the next or previous one, as in a radio group.
Column {
    id: choice
    objectName: "typefaceChoice"

    /// The index of the chosen face in ReadingFont's order.
    property int current: 0
    /// A face was chosen, by its index.
    signal chosen(int index)

    spacing: Theme.space6
    bottomPadding: Theme.space8
    Accessible.role: Accessible.Grouping
    Accessible.name: "Typeface"

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.hairline
    }

    Column {
        width: parent.width
        topPadding: Theme.space1
        spacing: Theme.space1
        Text {
            width: parent.width
            text: "Typeface"
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodyMediumSize
            font.weight: Font.DemiBold
            color: Theme.ink
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: "The face of the arced text, in the preview and in every PDF."
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.smallTextSize
            color: Theme.inkFaint
            wrapMode: Text.WordWrap
        }
    }

    Flow {
        width: parent.width
        spacing: Theme.space3

        Repeater {
            id: options
            model: TypefaceChoices.families

            Pressable {
                id: option
                objectName: "typefaceOption" + index
                required property string modelData
                required property int index
                readonly property bool checked: index === choice.current

                function choose(target) {
                    choice.chosen(target)
                    options.itemAt(target).forceActiveFocus(Qt.TabFocusReason)
                }

                width: optionRow.implicitWidth + Theme.space11
                height: 46
                ringRadius: Theme.buttonRadius
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: checked
                onActivated: choice.chosen(index)
                Keys.onLeftPressed: choose(TypefaceChoices.neighbour(index, -1))
                Keys.onUpPressed: choose(TypefaceChoices.neighbour(index, -1))
                Keys.onRightPressed: choose(TypefaceChoices.neighbour(index, 1))
                Keys.onDownPressed: choose(TypefaceChoices.neighbour(index, 1))

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.buttonRadius
                    color: option.checked ? Theme.accentWash : Theme.surface
                    border.width: option.checked ? 2 : 1
                    border.color: option.checked ? Theme.accent : Theme.controlBorder
                }
                Row {
                    id: optionRow
                    anchors.centerIn: parent
                    spacing: Theme.space2
                    // The radio mark: a ring, filled in for the chosen face.
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        radius: 7
                        color: Theme.surface
                        border.width: option.checked ? 4 : 1.5
                        border.color: option.checked ? Theme.accent : Theme.controlBorder
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.modelData
                        font.family: option.modelData
                        font.pixelSize: Theme.bodyLargeSize
                        color: Theme.ink
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: option.press()
                }
            }
        }
    }
}
