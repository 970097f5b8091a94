#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <string>

/// @brief What the log says of one HTTP request: filled in while the request
/// is served on its connection's thread (each connection carries one request),
/// and written as one line once its answer has gone out.
///
/// The line holds the request id, method, path, status, the document's kind,
/// size and pages, the time taken and, for a failure, its cause; never the
/// document's content, and the pupil's file name is cut out of the cause.
class RequestLog {
public:
    using Clock = std::chrono::steady_clock;

    /// The record of the request the calling thread serves.
    [[nodiscard]] static RequestLog& current();

    /// The request's routing begins: its id is the proxy's (X-Request-Id)
    /// when that is one a log can hold, else a new one.
    void begin(const std::string& proxyId);
    /// The id, made now when begin() was never reached (a request refused
    /// while its headers were read).
    [[nodiscard]] const QString& id();

    void setDocument(const QString& kind, qint64 bytes);
    void setPages(int pages) { m_pages = pages; }
    /// The pupil's file name, to be kept out of the cause.
    void setFileName(const QString& name) { m_fileName = name; }
    /// Why the request failed, in the words the client was given.
    void setCause(const QString& cause) { m_cause = cause; }
    /// A name for how an upload ended other than by its status (busy, storage_full, stopped).
    void setResult(const QString& result) { m_result = result; }

    [[nodiscard]] const QString& kind() const { return m_kind; }
    /// created, refused (bad input), failed, or the name set by setResult.
    [[nodiscard]] QString result(int status) const;
    [[nodiscard]] double seconds() const;

    /// The log line for the answered request.
    [[nodiscard]] QString line(const std::string& method, const std::string& path, int status) const;
    /// Forgets this request: the thread's next one starts clean.
    void reset() { *this = RequestLog(); }

    /// proxyId when it is 1 to 64 letters, digits, '-', '_' or '.', else none.
    [[nodiscard]] static std::optional<QString> acceptableId(const std::string& proxyId);

private:
    QString m_id;
    std::optional<Clock::time_point> m_start;
    QString m_kind;
    qint64 m_bytes = -1;
    int m_pages = 0;
    QString m_fileName;
    QString m_cause;
    QString m_result;
};
