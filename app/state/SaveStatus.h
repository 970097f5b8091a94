#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief Whether the settings the user sees are saved.
namespace SaveStatusNamespace {
Q_NAMESPACE
QML_NAMED_ELEMENT(SaveStatus)

enum class SaveStatus {
    Idle,    ///< nothing changed since the screen opened
    Pending, ///< changed and not yet confirmed as written
    Saved,   ///< the last committed change is written (or needed no writing)
};
Q_ENUM_NS(SaveStatus)
} // namespace SaveStatusNamespace

using SaveStatus = SaveStatusNamespace::SaveStatus;
