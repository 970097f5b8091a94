#pragma once

#include "ConversionPool.h"
#include "DataDirectory.h"
#include "DocumentConverter.h"
#include "GuardedHttpServer.h"
#include "ServiceOptions.h"
#include "UploadAdmission.h"

#include <QTimer>

#include <memory>
#include <thread>

/// @brief The conversion service: its HTTP routes, the conversion pool and
/// the retention clean-up of its data folder.
///
/// POST /api/v1/documents arcs one uploaded document (201 with the PDF and
/// the x-document-id, x-original-preview-path and x-translated-preview-path
/// headers, or an error status with {"errors":[...]}); GET /previews/...
/// serves the previews; GET /api/v1/app/latest announces the latest version.
/// HTTP runs on its own thread and workers; the clean-up timer runs on the
/// thread that made the service.
///
/// Every upload let in is queued until a conversion worker takes it; when
/// the machine can hold no more, the next is refused from its headers, before
/// its body is read, with 503 and Retry-After. A conversion whose client has
/// gone is cancelled.
class ArcService {
public:
    ArcService(ServiceOptions options, QString ownVersion);
    ~ArcService();
    ArcService(const ArcService&) = delete;
    ArcService& operator=(const ArcService&) = delete;

    /// Prepares the data folder, binds the address and starts serving;
    /// false (see error()) when the folder or the address cannot be used.
    bool start();
    void stop();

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
    int m_port = 0;
    QString m_error;
};
