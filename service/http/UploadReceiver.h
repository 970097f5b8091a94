#pragma once

#include "DataDirectory.h"
#include "DocumentKind.h"
#include "ServiceFailure.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

/// @brief Takes in one multipart upload as cpp-httplib parses it: the text
/// fields into memory (each a few bytes), the file part straight to disk
/// under a new document id.
///
/// The file name is checked and kept only as a label; the file on disk is
/// named by the id. The upload file is deleted with the receiver unless
/// taken over with release().
class UploadReceiver {
public:
    UploadReceiver(const DataDirectory& directory, std::int64_t maxFileBytes);
    ~UploadReceiver();
    UploadReceiver(const UploadReceiver&) = delete;
    UploadReceiver& operator=(const UploadReceiver&) = delete;

    /// A part begins; false stops reading the upload (see failure()).
    bool beginPart(const std::string& name, const std::string& fileName);
    /// Bytes of the current part; false stops reading the upload.
    bool receive(const char* data, size_t size);
    /// Flushes the file after the last part; false when writing failed.
    bool finish();

    [[nodiscard]] const std::optional<ServiceFailure>& failure() const { return m_failure; }
    /// The document id, made when a usable file part began.
    [[nodiscard]] const QString& documentId() const { return m_id; }
    [[nodiscard]] bool hasFile() const { return !m_id.isEmpty(); }
    [[nodiscard]] std::int64_t fileSize() const { return m_fileBytes; }
    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    [[nodiscard]] std::optional<DocumentKind> kind() const { return m_kind; }
    [[nodiscard]] QString uploadPath() const { return m_directory.uploadPath(m_id); }
    [[nodiscard]] const std::map<std::string, std::string>& fields() const { return m_fields; }

    /// Hands the upload file to the caller, who deletes it.
    void release() { m_released = true; }

    /// Whether a client-sent file name can be used as a label: no folder
    /// parts, no control characters, not "." or "..", at most 255 bytes.
    [[nodiscard]] static bool isPlainFileName(const std::string& fileName);
    /// The refusal of a file over the upload limit.
    [[nodiscard]] static QString tooLargeMessage(int maxMegabytes);

private:
    bool fail(int status, const QString& message);

    const DataDirectory& m_directory;
    std::int64_t m_maxFileBytes;
    std::optional<ServiceFailure> m_failure;
    std::map<std::string, std::string> m_fields;
    std::set<std::string> m_fieldNames;
    std::string m_part;
    bool m_inFile = false;
    int m_parts = 0;
    QString m_id;
    QString m_fileName;
    std::optional<DocumentKind> m_kind;
    QFile m_file;
    std::int64_t m_fileBytes = 0;
    bool m_released = false;
};
