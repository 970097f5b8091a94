#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

/// @brief The service's counters, read by monitoring in the Prometheus text
/// format: uploads answered by document kind and result, the time an upload
/// took from its headers to its answer (a histogram), and the gauges of the
/// moment (conversions waiting and running, uploads in hand, free space).
///
/// The format is a handful of lines, so it is written here rather than
/// bringing in a client library for it.
class ServiceMetrics {
public:
    /// Upper bounds of the duration histogram, in seconds.
    static constexpr std::array<double, 11> kBuckets{0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120, 300};

    struct Gauges {
        int waiting = 0;
        int busyWorkers = 0;
        int workers = 0;
        int uploadsInHand = 0;
        int maxUploads = 0;
        std::int64_t freeBytes = -1;
        bool ready = false;
    };

    /// One upload answered: its kind ("unknown" before it was known), how it ended, its time.
    void countUpload(const QString& kind, const QString& result, double seconds);

    [[nodiscard]] QByteArray text(const Gauges& now) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<QString, QString>, std::uint64_t> m_uploads;
    std::array<std::uint64_t, kBuckets.size()> m_bucketCounts{};
    std::uint64_t m_count = 0;
    double m_sum = 0;
};
