#pragma once

#include "Conversion.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

/// @brief What the library screen shows: the entries once loaded (newest
/// first), whether select mode is on and which ids are selected. An immutable value.
struct LibraryState {
    /// Absent until the first load has finished (and after a failed one).
    std::optional<QList<Conversion>> entries;
    bool selectMode = false;
    QSet<QString> selectedIds;

    [[nodiscard]] bool loaded() const { return entries.has_value(); }
    [[nodiscard]] bool empty() const { return entries && entries->isEmpty(); }
    /// "Select" or the selection actions show only beside a loaded, non-empty library.
    [[nodiscard]] bool showsHeaderActions() const { return entries && !entries->isEmpty(); }

    bool operator==(const LibraryState&) const = default;
};
