#pragma once

#include "SourceHandle.h"

#include <QString>

/// @brief A file handed to the drop zone: its full path, its name and, once
/// checked, the file opened for reading.
struct BatchFile {
    QString path;
    QString name;
    SourceHandle source;

    bool operator==(const BatchFile&) const = default;
};
