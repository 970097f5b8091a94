/*
 * Keeps running totals of answered uploads and writes them, with the caller's momentary gauges, in
 * the Prometheus text format. countUpload() and text() share the totals under m_mutex, so uploads
 * can be counted from several connection threads while a page is being built. The gauges arrive as
 * a ready snapshot and are written after the lock is released.
 */
#include "ServiceMetrics.h"

namespace {

void family(QByteArray& out, const char* name, const char* type, const char* help)
{
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

void gauge(QByteArray& out, const char* name, const char* help, double value)
{
    family(out, name, "gauge", help);
    // Fifteen significant digits keep large byte counts exact: with six, 123456789 would be
    // written as 1.23457e+08.
    out += QByteArray(name) + ' ' + QByteArray::number(value, 'g', 15) + '\n';
}

/// A label value as the format wants it: backslash, quote and line break escaped.
QByteArray label(const QString& value)
{
    QByteArray out = value.toUtf8();
    // Backslashes go first: a quote becomes backslash and quote, and a later backslash pass would
    // double the one just added, leaving the quote to end the label early.
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return out;
}

} // namespace

void ServiceMetrics::countUpload(const QString& kind, const QString& result, double seconds)
{
    std::lock_guard lock(m_mutex);
    // A first occurrence of a kind and result starts at zero and is counted as one. Uploads
    // without a known kind share one label.
    ++m_uploads[{kind.isEmpty() ? QStringLiteral("unknown") : kind, result}];
    // Buckets are cumulative, as the histogram format requires: with bounds of 1, 5 and 10, an
    // upload of 3 s counts in both 5 and 10. One slower than every bound shows only in m_count,
    // which text() writes as the +Inf bucket.
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i])
            ++m_bucketCounts[i];
    }
    ++m_count;
    m_sum += seconds;
}

QByteArray ServiceMetrics::text(const Gauges& now) const
{
    QByteArray out;
    {
        // Held across the whole histogram, so that buckets, sum and count describe the same
        // uploads.
        std::lock_guard lock(m_mutex);
        family(out, "larkmoor_arcd_uploads_total", "counter",
               "Uploads answered, by document kind and result (created, refused, failed, busy, storage_full, "
               "stopped).");
        for (const auto& [key, count] : m_uploads) {
            out += "larkmoor_arcd_uploads_total{kind=\"" + label(key.first) + "\",result=\"" + label(key.second) +
                   "\"} " + QByteArray::number(count) + '\n';
        }
        family(out, "larkmoor_arcd_upload_duration_seconds", "histogram",
               "Time from an upload's headers to its answer.");
        for (size_t i = 0; i < kBuckets.size(); ++i) {
            out += "larkmoor_arcd_upload_duration_seconds_bucket{le=\"" + QByteArray::number(kBuckets[i], 'g', 6) +
                   "\"} " + QByteArray::number(m_bucketCounts[i]) + '\n';
        }
        out += "larkmoor_arcd_upload_duration_seconds_bucket{le=\"+Inf\"} " + QByteArray::number(m_count) + '\n';
        out += "larkmoor_arcd_upload_duration_seconds_sum " + QByteArray::number(m_sum, 'g', 15) + '\n';
        out += "larkmoor_arcd_upload_duration_seconds_count " + QByteArray::number(m_count) + '\n';
    }
    gauge(out, "larkmoor_arcd_conversions_waiting", "Conversions waiting for a worker.", now.waiting);
    gauge(out, "larkmoor_arcd_workers_busy", "Conversion workers converting now.", now.busyWorkers);
    gauge(out, "larkmoor_arcd_workers", "Conversion workers.", now.workers);
    gauge(out, "larkmoor_arcd_uploads_in_hand", "Uploads let in and not yet answered.", now.uploadsInHand);
    gauge(out, "larkmoor_arcd_uploads_max", "Uploads this replica takes at once.", now.maxUploads);
    gauge(out, "larkmoor_arcd_data_free_bytes", "Free bytes on the data folder's disk (-1: unknown).",
          double(now.freeBytes));
    gauge(out, "larkmoor_arcd_ready", "1 when this replica can take an upload (as /healthz says).",
          now.ready ? 1 : 0);
    return out;
}
