#pragma once

#include "ArcSettings.h"
#include "DataDirectory.h"
#include "DocumentKind.h"

#include <QString>

/// @brief What one conversion is asked to do: an upload on disk, its kind
/// and the reading settings.
struct ConversionRequest {
    QString documentId;
    QString uploadPath;
    QString fileName;
    DocumentKind kind = DocumentKind::PlainText;
    ArcSettings settings;
    /// OCR models named by the client ("eng+deu"); empty: by each page's script.
    QString languages;
};

/// @brief How a conversion ended: the arced PDF's path, or a status and a
/// message; and which previews were made.
struct ConversionOutcome {
    int status = 500;
    QString message;
    QString pdfPath;
    /// Pages of the arced PDF.
    int pages = 0;
    bool originalPreview = false;
    bool arcedPreview = false;

    [[nodiscard]] bool succeeded() const { return status == 201; }
};

/// @brief Turns one uploaded document into an arced PDF with its previews:
/// checks the content against the file's kind, reads its text (OCR for
/// pictures and scanned PDFs), previews the original, arcs every line onto
/// Letter pages, previews the result. Runs on a conversion worker.
class DocumentConverter {
public:
    explicit DocumentConverter(const DataDirectory& directory) : m_directory(directory) {}

    /// Never throws; a failure is an outcome with its status and message.
    [[nodiscard]] ConversionOutcome convert(const ConversionRequest& request) const;

private:
    void run(const ConversionRequest& request, ConversionOutcome& outcome) const;

    const DataDirectory& m_directory;
};
