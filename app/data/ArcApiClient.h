#pragma once

#include "ArcApiException.h"
#include "ArcFolder.h"
#include "ArcResult.h"
#include "ReadingSettings.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

/// @brief The client of the conversion service: uploads one document with the
/// reading settings and yields the arced PDF, and tests whether the service's
/// host accepts connections. Keeps nothing but its address between calls.
class ArcApiClient {
public:
    /// A received answer, as handleResponse judges it.
    struct Response {
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        /// The body of an answer read whole (any status but 201).
        QByteArray body;
        /// The temporary file that holds a 201's body (the PDF).
        QString bodyFile;

        /// The first header of that name, compared without regard to case.
        [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
    };

    /// @param headerTimeout how long the upload may take until the status line
    ///        and headers have arrived; the body afterwards has no limit.
    explicit ArcApiClient(QUrl baseUrl = defaultBaseUrl(),
                          std::chrono::milliseconds headerTimeout = std::chrono::seconds(300));

    /// The service address: LARKMOOR_SERVICE_URL from the environment when it
    /// holds an http or https address, otherwise the one the application was built with.
    [[nodiscard]] static QUrl defaultBaseUrl();
    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }

    /// Uploads the file at path with settings and yields the arced PDF,
    /// received into a temporary file of arcs as it arrives (memory stays flat
    /// whatever its size). Throws ArcApiException when the service answers
    /// with any status but 201; std::system_error (std::errc::timed_out) when
    /// the headers do not arrive in time; std::runtime_error when the file
    /// cannot be read, the connection fails or breaks, the PDF cannot be
    /// written, an error answer is larger than LimitedBody::kAnswerLimit, or a
    /// 201 names no document. No redirect is followed.
    [[nodiscard]] QCoro::Task<ArcResult> arcFile(const QString& path, const ReadingSettings& settings,
                                                 const ArcFolder& arcs) const;

    /// The picture at a preview address of the service's answers, or nothing
    /// when the address is not the service's own (PreviewAddress), the fetch
    /// fails, redirects, takes longer than kPreviewTimeout without a byte, or
    /// grows past kPreviewLimit.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> fetchPreview(const QString& address) const;

    /// Whether the service's host accepts a TCP connection on its port. Never throws.
    [[nodiscard]] QCoro::Task<bool> isReachable() const;

    /// The form fields of settings, in the order they are sent.
    [[nodiscard]] static QList<QPair<QString, QString>> settingsFields(const ReadingSettings& settings);
    /// The ArcResult of a 201 answer; throws ArcApiException for every other
    /// status, and std::runtime_error for a 201 without a document id.
    [[nodiscard]] static ArcResult handleResponse(const Response& response);
    /// The Content-Disposition header of the file part; quotes and line breaks
    /// in the name are percent-escaped so they cannot end the value or the header.
    [[nodiscard]] static QByteArray fileContentDisposition(const QString& fileName);

    static constexpr qint64 kPreviewLimit = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kPreviewTimeout{10000};

private:
    QUrl m_baseUrl;
    std::chrono::milliseconds m_headerTimeout;
};
