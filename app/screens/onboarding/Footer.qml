import QtQuick
import Larkmoor.Zivo

// The bar under the onboarding's steps: "Back" at the left (not on the
// first step), the progress dots in the middle and the forward button at the right.
Rectangle {
    id: footer
    objectName: "onboardingFooter"

    /// Whether the back button is shown.
    property bool showBack: false
    /// Index of the current step, for the dots.
    property int index: 0
    /// Number of steps, for the dots.
    property int count: 3
    /// Label of the forward button.
    property string primaryLabel: ""

    signal backClicked()
    signal primaryClicked()

    /// Gives the keyboard to the forward button.
    function takeFocus() {
        primary.forceActiveFocus()
    }

    // Back hides on the first step: the keyboard moves on to the forward button.
    onShowBackChanged: if (!showBack) takeFocus()

    implicitHeight: 88
    color: Theme.canvas

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.hairline
    }

    OnboardingBackButton {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space17
        anchors.verticalCenter: parent.verticalCenter
        visible: footer.showBack
        onClicked: footer.backClicked()
    }

    Dots {
        anchors.centerIn: parent
        count: footer.count
        current: footer.index
    }

    PrimaryButton {
        id: primary
        anchors.right: parent.right
        anchors.rightMargin: Theme.space17
        anchors.verticalCenter: parent.verticalCenter
        text: footer.primaryLabel
        onClicked: footer.primaryClicked()
    }
}
