/*
 * Opens a PDF through poppler, refuses one that is locked or has no readable first page, and sets
 * its drawing hints before the caller takes ownership.
 */
#include "PdfDocuments.h"

#include "ServiceFailure.h"

#include <poppler-qt6.h>

void PdfDocuments::quietDiagnostics()
{
    // The handler drops every message, for the whole process.
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
}

std::unique_ptr<Poppler::Document> PdfDocuments::open(const QString& path)
{
    auto document = Poppler::Document::load(path);
    // Asked first, so a locked file gets the password message, not the one about damage.
    if (document && document->isLocked())
        throw ServiceFailure(422, QStringLiteral("This PDF is protected by a password. Please save a copy without "
                                                 "the password and try again."));
    // A damaged page tree can report pages while its first page is missing.
    if (!document || document->numPages() < 1 || !document->page(0))
        throw ServiceFailure(422, QStringLiteral("This PDF could not be opened. It may be damaged."));
    renderSmoothly(*document);
    return document;
}

void PdfDocuments::renderSmoothly(Poppler::Document& document)
{
    document.setRenderHint(Poppler::Document::Antialiasing);
    document.setRenderHint(Poppler::Document::TextAntialiasing);
}
