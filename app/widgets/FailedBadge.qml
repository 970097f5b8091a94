import QtQuick
import Larkmoor.Zivo

// The failure screen's heading: a cross and "Could not read file".
ResultBadge {
    objectName: "failedBadge"
    label: "Could not read file"
    mark: LineIcon.Cross
}
