/*
 * Compares a file's first bytes with the signature of the kind its name claims, and words the
 * refusal when they disagree. contentMatches() is a quick check of the container only: a ZIP
 * signature passes for Word, OpenDocument and EPUB alike. mismatchMessage() builds its sentence
 * from the file's extension and the name that describe() gives the kind.
 */
#include "DocumentKind.h"

namespace {

/// The container of older Office files, and of Word documents locked with a password.
const QByteArray kCompoundFile = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

bool looksLikeText(const QByteArray& head)
{
    // UTF-16 and UTF-32 text holds NUL bytes; its byte order mark says so.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    // An empty head holds no NUL byte, so an empty file passes as text.
    return !head.contains('\0');
}

} // namespace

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
    // The kind does not say which picture format is meant, so the extension decides: a PNG named
    // .jpg is refused.
    case DocumentKind::Picture: {
        const QString ext = AcceptedKinds::extensionOf(fileName);
        if (ext == QLatin1String("png"))
            return head.startsWith("\x89PNG\r\n\x1A\n");
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            return head.startsWith("\xFF\xD8\xFF");
        // Any other extension is held to TIFF, in either byte order. These signatures contain a
        // NUL byte, at which a plain C string would end: "MM\0*" would shrink to "MM".
        return head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"));
    }
    case DocumentKind::WordDocument:
        return head.startsWith("PK\x03\x04") || head.startsWith(kCompoundFile);
    case DocumentKind::OpenDocumentText:
    case DocumentKind::Epub:
        return head.startsWith("PK\x03\x04");
    }
    // Reached only by a value outside the enumeration; with no default case, compilers can warn
    // when a new kind is not handled.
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
    QString ext = AcceptedKinds::extensionOf(fileName);
    if (ext.isEmpty()) {
        ext = kind == DocumentKind::WordDocument       ? QStringLiteral("docx")
            : kind == DocumentKind::OpenDocumentText ? QStringLiteral("odt")
            : kind == DocumentKind::Epub             ? QStringLiteral("epub")
                                                     : QString();
    }
    const QString name = describe(kind);
    // front() needs a non-empty name, which describe() gives for each kind it lists. "EPUB book"
    // takes "an", "PDF" takes "a".
    const bool vowel = QStringLiteral("AEIOUaeiou").contains(name.front());
    // All three values go in with one arg() call, so a "%2" inside the file's extension is not
    // taken for a placeholder.
    return QStringLiteral("This file ends in .%1 but it is not %2 %3. Please check the file and try again.")
        .arg(ext, vowel ? QStringLiteral("an") : QStringLiteral("a"), name);
}
