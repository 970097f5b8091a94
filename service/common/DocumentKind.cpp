#include "DocumentKind.h"

namespace {

/// The container of older Office files, and of Word documents locked with a password.
const QByteArray kCompoundFile = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool looksLikeText(const QByteArray& head)
{
    // UTF-16 and UTF-32 text holds NUL bytes; its byte order mark says so.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    return !head.contains('\0');
}

} // namespace

std::optional<DocumentKind> DocumentKinds::forFileName(const QString& fileName)
{
    const QString ext = extensionOf(fileName);
    if (ext == QLatin1String("txt") || ext == QLatin1String("text"))
        return DocumentKind::PlainText;
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown"))
        return DocumentKind::Markdown;
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return DocumentKind::Html;
    if (ext == QLatin1String("pdf"))
        return DocumentKind::Pdf;
    if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
        || ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return DocumentKind::Picture;
    if (ext == QLatin1String("docx"))
        return DocumentKind::WordDocument;
    if (ext == QLatin1String("odt"))
        return DocumentKind::OpenDocumentText;
    if (ext == QLatin1String("epub"))
        return DocumentKind::Epub;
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
        return head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"));
    }
    case DocumentKind::WordDocument:
        return head.startsWith("PK\x03\x04") || head.startsWith(kCompoundFile);
    case DocumentKind::OpenDocumentText:
    case DocumentKind::Epub:
        return head.startsWith("PK\x03\x04");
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
    case DocumentKind::WordDocument:
        return QStringLiteral("Word document");
    case DocumentKind::OpenDocumentText:
        return QStringLiteral("OpenDocument text");
    case DocumentKind::Epub:
        return QStringLiteral("EPUB book");
    }
    return {};
}

QString DocumentKinds::mismatchMessage(DocumentKind kind, const QString& fileName)
{
    QString ext = extensionOf(fileName);
    if (ext.isEmpty()) {
        ext = kind == DocumentKind::WordDocument       ? QStringLiteral("docx")
            : kind == DocumentKind::OpenDocumentText ? QStringLiteral("odt")
            : kind == DocumentKind::Epub             ? QStringLiteral("epub")
                                                     : QString();
    }
    const QString name = describe(kind);
    const bool vowel = QStringLiteral("AEIOUaeiou").contains(name.front());
    return QStringLiteral("This file ends in .%1 but it is not %2 %3. Please check the file and try again.")
        .arg(ext, vowel ? QStringLiteral("an") : QStringLiteral("a"), name);
}
