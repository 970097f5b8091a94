/*
 * Chooses a document's kind from its file name and then tests the first bytes against that choice.
 * The extension alone decides: contentMatches() confirms or rejects a kind but does not propose
 * another. It takes the file name as well because the picture kind covers several formats, each
 * with its own signature.
 */
#include "DocumentKind.h"

namespace {

QString extensionOf(const QString& fileName)
{
    // Only the part after the last dot counts: "a.tar.PDF" gives "pdf", while "report" and
    // "report." give an empty string, which matches no kind.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool looksLikeText(const QByteArray& head)
{
    // UTF-16 and UTF-32 text holds NUL bytes; its byte order mark says so.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    // An empty head holds no NUL byte and so passes as text.
    return !head.contains('\0');
}

} // namespace

std::optional<DocumentKind> DocumentKinds::forFileName(const QString& fileName)
{
    const QString ext = extensionOf(fileName);
    if (ext == QLatin1String("txt"))
        return DocumentKind::PlainText;
    if (ext == QLatin1String("md"))
        return DocumentKind::Markdown;
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return DocumentKind::Html;
    if (ext == QLatin1String("pdf"))
        return DocumentKind::Pdf;
    if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
        || ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return DocumentKind::Picture;
    return std::nullopt;
}

bool DocumentKinds::contentMatches(DocumentKind kind, const QString& fileName, const QByteArray& head)
{
    switch (kind) {
    case DocumentKind::PlainText:
    case DocumentKind::Markdown:
    case DocumentKind::Html:
        return looksLikeText(head);
    case DocumentKind::Pdf:
        // Readers accept the header anywhere in the first kilobyte.
        return head.indexOf("%PDF-") >= 0;
    case DocumentKind::Picture: {
        const QString ext = extensionOf(fileName);
        if (ext == QLatin1String("png"))
            return head.startsWith("\x89PNG\r\n\x1A\n");
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            return head.startsWith("\xFF\xD8\xFF");
        // Of the picture extensions, tif and tiff are left here, in little-endian or big-endian
        // order. The literals carry their length, so the NUL byte is compared too; a plain C
        // string would end at it and test less.
        return head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"));
    }
    }
    return false;
}

QString DocumentKinds::describe(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::PlainText:
        return QStringLiteral("text file");
    case DocumentKind::Markdown:
        return QStringLiteral("Markdown file");
    case DocumentKind::Html:
        return QStringLiteral("web page");
    case DocumentKind::Pdf:
        return QStringLiteral("PDF");
    case DocumentKind::Picture:
        return QStringLiteral("picture");
    }
    return {};
}
