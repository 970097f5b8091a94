import QtQuick
import QtQuick.Layouts
import Larkmoor.Zivo

// "My Library": every converted document as a book on a shelf, opened with a
// click, and deleted, PDFs included, in select mode after a confirmation.
Rectangle {
    id: screen
    objectName: "HomeScreen"
    color: Theme.canvas
    // Escape leaves as the back button does.
    Keys.onEscapePressed: Navigator.pop()

    /// The screen's state: entries, select mode and the selection.
    readonly property alias library: screenState

    LibraryScreenState {
        id: screenState
    }
    Component.onCompleted: screenState.reload()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.space17
        anchors.rightMargin: Theme.space17
        anchors.topMargin: Theme.space9
        spacing: 0

        // Pops back to the upload screen when one lies below.
        BackButton {
            id: back
            objectName: "backToNewArc"
            Layout.leftMargin: -back.iconInset
            text: "Back to new arc"
        }

        // The title, and at the right end the select button or, in select
        // mode, the count with Cancel and Delete. Positioners, not a layout:
        // they place a button whenever it turns visible.
        Item {
            objectName: "libraryHeader"
            Layout.fillWidth: true
            Layout.topMargin: Theme.space6
            Layout.bottomMargin: Theme.space8
            implicitHeight: Math.max(title.implicitHeight, actions.height)

            Text {
                id: title
                objectName: "libraryTitle"
                anchors.left: parent.left
                anchors.right: actions.left
                anchors.rightMargin: Theme.space5
                anchors.verticalCenter: parent.verticalCenter
                text: "My Library"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.displayFamily
                font.pixelSize: Theme.headlineLargeSize
                font.weight: Theme.headlineLargeWeight
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter

                TextButton {
                    id: selectButton
                    objectName: "selectButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: screenState.showsHeaderActions && !screenState.selectMode
                    text: "Select"
                    onClicked: screenState.startSelecting()
                    contentItem: Text {
                        text: selectButton.text
                        font.family: Theme.bodyFamily
                        font.pixelSize: Theme.buttonLabelSize
                        font.weight: Theme.buttonLabelWeight
                        color: Theme.inkMuted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                Row {
                    objectName: "selectionActions"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: screenState.showsHeaderActions && screenState.selectMode
                    spacing: Theme.space4
                    Text {
                        objectName: "selectedCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: screenState.selectedCount + " selected"
                        font.family: Theme.bodyFamily
                        font.pixelSize: Theme.bodySmallSize
                        font.weight: Font.Medium
                        color: Theme.inkMuted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TextButton {
                        objectName: "cancelSelection"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Cancel"
                        onClicked: screenState.cancelSelecting()
                    }
                    FilledButton {
                        objectName: "deleteSelection"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Delete"
                        implicitHeight: 40
                        enabled: screenState.canDelete && !screenState.deleting
                        onClicked: screen.confirmDeletion()
                    }
                }
            }
        }

        Item {
            objectName: "libraryBody"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                anchors.fill: parent
                active: screenState.empty
                sourceComponent: EmptyState {}
            }

            Loader {
                anchors.fill: parent
                anchors.leftMargin: -6
                active: screenState.loaded && !screenState.empty
                sourceComponent: Shelf {
                    library: screenState
                }
            }
        }
    }

    // The confirmation is made on its first use, so opening the library builds only what it shows.
    property DeleteConfirmationDialog confirmation: null
    Component {
        id: confirmationComponent
        DeleteConfirmationDialog {
            titleText: screenState.confirmationTitle
            bodyText: screenState.confirmationText
            onConfirmed: screenState.deleteSelected()
        }
    }
    function confirmDeletion() {
        if (!confirmation)
            confirmation = confirmationComponent.createObject(screen)
        confirmation.returnFocusTo = screen.Window.activeFocusItem
        confirmation.open()
    }
}
