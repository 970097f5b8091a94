import QtQuick
import Larkmoor.Zivo

// The compare screen's heading: a check mark and "File complete".
ResultBadge {
    objectName: "completeBadge"
    label: "File complete"
    mark: LineIcon.Check
}
