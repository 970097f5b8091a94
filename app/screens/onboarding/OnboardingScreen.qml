import QtQuick
import Larkmoor.Zivo

// The first screen a new user sees: three steps over a footer with "Back",
// the progress dots and the forward button. The last step's button puts the
// upload screen in its place.
Rectangle {
    id: screen
    objectName: "OnboardingScreen"
    color: Theme.canvas
    // Shown, the screen hands the keyboard to the forward button, so Enter moves on.
    onActiveFocusChanged: if (activeFocus) footer.takeFocus()

    OnboardingFlow {
        id: flow
    }

    Loader {
        id: stepArea
        objectName: "onboardingStep"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        sourceComponent: [welcome, howItWorks, documentFit][flow.step]
    }

    Component { id: welcome; WelcomeStep {} }
    Component { id: howItWorks; HowItWorksStep {} }
    Component { id: documentFit; DocumentFitStep {} }

    Footer {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        showBack: flow.canGoBack
        index: flow.step
        count: flow.stepCount
        primaryLabel: flow.primaryLabel
        onBackClicked: flow.back()
        onPrimaryClicked: flow.next()
    }
}
