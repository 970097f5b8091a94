#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief The arcs folder of the support directory, where each arced PDF is
/// kept as <document id>.pdf.
///
/// The id comes from the network, so only a plain name (letters, digits, "-",
/// "_" and ".", but not "." or ".." alone) is used as it is; any other id is
/// percent-encoded byte by byte, which keeps every file inside the folder and
/// two different ids on two different files.
class ArcFolder {
public:
    /// @param supportDirectory the folder that holds arcs/; empty asks the
    ///        support directory when a file is written.
    explicit ArcFolder(QString supportDirectory = {});

    /// The file name for a document id: "abc123.pdf" for abc123, "a%2Fb.pdf" for a/b.
    [[nodiscard]] static QString fileNameFor(const QString& documentId);

    /// Writes pdf as the document's file (replacing an older one whole) on a
    /// worker; the absolute path, or nothing when it could not be written.
    [[nodiscard]] QCoro::Task<std::optional<QString>> store(QString documentId, QByteArray pdf) const;

    static constexpr const char* kFolderName = "arcs";

private:
    QString m_supportDirectory;
};
