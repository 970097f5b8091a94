/*
 * Answers questions about a file name's type from one constant table. The name is cut down to its
 * lower-case extension, that extension is looked up in the table, and the row found gives the kind
 * or the media type. The list of extensions is built from the same rows, so a new row reaches the
 * list and both lookups at once.
 */
#include "AcceptedKinds.h"

#include <algorithm>
#include <iterator>

namespace {

struct Accepted {
    const char* extension;
    DocumentKind kind;
    const char* mediaType;
};

// Markdown goes as plain text: it is text, and the service reads it by its name.
constexpr Accepted kAccepted[] = {
    {"txt", DocumentKind::PlainText, "text/plain"},
    {"text", DocumentKind::PlainText, "text/plain"},
    {"md", DocumentKind::Markdown, "text/plain"},
    {"markdown", DocumentKind::Markdown, "text/plain"},
    {"html", DocumentKind::Html, "text/html"},
    {"htm", DocumentKind::Html, "text/html"},
    {"pdf", DocumentKind::Pdf, "application/pdf"},
    {"png", DocumentKind::Picture, "image/png"},
    {"jpg", DocumentKind::Picture, "image/jpeg"},
    {"jpeg", DocumentKind::Picture, "image/jpeg"},
    {"tif", DocumentKind::Picture, "image/tiff"},
    {"tiff", DocumentKind::Picture, "image/tiff"},
    {"docx", DocumentKind::WordDocument, "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"odt", DocumentKind::OpenDocumentText, "application/vnd.oasis.opendocument.text"},
    {"epub", DocumentKind::Epub, "application/epub+zip"},
};

// The pointer refers into the constant table, so nobody frees it. Null means that no row matches,
// which covers a name without a dot too, since no row has an empty extension.
const Accepted* find(const QString& fileName)
{
    const QString extension = AcceptedKinds::extensionOf(fileName);
    const auto* found = std::find_if(std::begin(kAccepted), std::end(kAccepted), [&extension](const Accepted& a) {
        return extension == QLatin1String(a.extension);
    });
    return found == std::end(kAccepted) ? nullptr : found;
}

} // namespace

const QStringList& AcceptedKinds::extensions()
{
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const QStringList list = [] {
        QStringList names;
        for (const Accepted& accepted : kAccepted)
            names << QLatin1String(accepted.extension);
        return names;
    }();
    return list;
}

QString AcceptedKinds::extensionOf(const QString& fileName)
{
    // Only the last dot counts: "notes.tar.PDF" gives "pdf", and "report." gives an empty string.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

std::optional<DocumentKind> AcceptedKinds::kindOf(const QString& fileName)
{
    const Accepted* accepted = find(fileName);
    return accepted ? std::optional(accepted->kind) : std::nullopt;
}

std::optional<QString> AcceptedKinds::mediaTypeOf(const QString& fileName)
{
    const Accepted* accepted = find(fileName);
    return accepted ? std::optional(QString::fromLatin1(accepted->mediaType)) : std::nullopt;
}
