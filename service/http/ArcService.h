#pragma once

#include "ConversionPool.h"
#include "DataDirectory.h"
#include "DocumentConverter.h"
#include "GuardedHttpServer.h"
#include "ServiceMetrics.h"
#include "ServiceOptions.h"
#include "UploadAdmission.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// @brief The conversion service: its HTTP routes, the conversion pool and
/// the retention clean-up of its data folder.
///
/// POST /api/v1/documents arcs one uploaded document (201 with the PDF and
/// the x-document-id, x-original-preview-path and x-translated-preview-path
/// headers, or an error status with {"errors":[...]}); GET /previews/...
/// serves the previews; GET /api/v1/app/latest announces the latest version;
/// GET /healthz says whether this replica can take an upload now (200, or
/// 503 with the reason) and GET /metrics gives its counters to monitoring.
/// Every request is logged in one line, under the id the proxy gave it in
/// X-Request-Id (or one of the service's own), returned as x-request-id.
/// HTTP runs on its own thread and workers; the clean-up timer runs on the
/// thread that made the service.
///
/// Every upload let in is queued until a conversion worker takes it; when
/// the machine can hold no more, the next is refused from its headers, before
/// its body is read, with 503 and Retry-After, or with 507 when the data
/// folder's disk has no room beside what it keeps free. A conversion whose
/// client has gone is cancelled.
class ArcService {
public:
    ArcService(ServiceOptions options, QString ownVersion);
    ~ArcService();
    ArcService(const ArcService&) = delete;
    ArcService& operator=(const ArcService&) = delete;

    /// Prepares the data folder, binds the address and starts serving;
    /// false (see error()) when the folder or the address cannot be used.
    bool start();
    /// Closes the port at once, so that a proxy sends new uploads elsewhere,
    /// and lets every request in hand be answered. Conversions still running
    /// when grace has passed, or once hurry() says so, are stopped (503).
    void stop(std::chrono::milliseconds grace = {}, const std::function<bool()>& hurry = {});

    [[nodiscard]] int port() const { return m_port; }
    /// The base of the addresses this service hands out.
    [[nodiscard]] QString publicUrl() const;
    [[nodiscard]] const QString& error() const { return m_error; }

    /// Deletes uploads and previews older than the retention time; returns how many.
    int removeExpired() const;

private:
    void routes();
    void handleUpload(const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader);
    void handlePreview(const httplib::Request& request, httplib::Response& response) const;
    void handleLatest(httplib::Response& response) const;
    void handleHealth(httplib::Response& response);
    void handleMetrics(httplib::Response& response);
    /// Why this replica cannot take an upload now, or empty when it can.
    [[nodiscard]] QString unreadiness();
    /// Refuses an upload for which the admission had no ticket.
    void refuse(UploadAdmission::Refusal refusal, httplib::Response& response);
    /// Writes the request's log line and counts it.
    void logRequest(const httplib::Request& request, const httplib::Response& response);
    /// Waits for a conversion, cancelling it when its client goes away; false when it did.
    bool awaitForClient(std::future<ConversionOutcome>& pending, Cancellation& cancel) const;

    ServiceOptions m_options;
    QString m_ownVersion;
    DataDirectory m_directory;
    DocumentConverter m_converter;
    UploadAdmission m_admission;
    ConversionPool m_pool;
    std::unique_ptr<GuardedHttpServer> m_server;
    std::thread m_listener;
    QTimer m_cleanup;
    ServiceMetrics m_metrics;
    /// Conversions handed to the pool and not yet answered, and those running.
    std::atomic<int> m_inPool{0};
    std::atomic<int> m_converting{0};
    std::atomic<bool> m_stopping{false};
    /// Whether the last upload found the disk full: said once in the log, not per upload.
    std::atomic<bool> m_storageFull{false};
    std::mutex m_servedMutex;
    std::condition_variable m_servedChanged;
    bool m_served = false;
    int m_port = 0;
    QString m_error;
};
