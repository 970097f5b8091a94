#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief Remembers whether the user has finished or skipped the feature tour,
/// in feature_tour.json in the support directory.
///
/// Every query reads the file again; any failure to read it counts as "not seen",
/// and a failed write is swallowed (the tour simply comes back next time).
class FeatureTourRepository {
public:
    /// Uses feature_tour.json in the support directory, located when first queried.
    FeatureTourRepository() = default;
    /// Uses the given file.
    explicit FeatureTourRepository(QString file);

    /// The shared store, created on first use without touching the disk.
    static FeatureTourRepository& instance();

    /// True only when the file holds a JSON object whose member "seen" is the value true.
    [[nodiscard]] QCoro::Task<bool> hasSeen() const;
    /// Writes {"seen":true}, replacing any earlier content; false when the write failed.
    QCoro::Task<bool> markSeen() const;

    /// Reading rule of hasSeen() applied to a file's bytes.
    [[nodiscard]] static bool seenIn(const QByteArray& content);

    static constexpr const char* kFileName = "feature_tour.json";

private:
    std::optional<QString> m_file;
};
