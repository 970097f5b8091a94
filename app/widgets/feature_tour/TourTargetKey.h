#pragma once

#include <QString>

#include <atomic>

/// @brief Identity of one tour target, unique for the run; the label only
/// names it in diagnostics ("tour_dropzone").
struct TourTargetKey {
    quint64 serial = 0;
    QString label;

    /// A key no other key equals.
    [[nodiscard]] static TourTargetKey create(QString label)
    {
        static std::atomic<quint64> next{1};
        return {next++, std::move(label)};
    }

    bool operator==(const TourTargetKey& other) const { return serial == other.serial; }
};
