/*
 * Turns one uploaded file into a PDF with up to two PNG previews and reports the end as a
 * ConversionOutcome. run() does the work in order: check the file's first bytes, read it into
 * TextBlocks by kind, preview the original, write the PDF, preview the result. Its steps fail by
 * throwing, mostly a ServiceFailure with an HTTP status; convert() turns that into the outcome's
 * status and message. The outcome is filled in as run() goes, so what was set before a failure can
 * survive it.
 */
#include "DocumentConverter.h"

#include "ConversionBudget.h"
#include "DocumentPictures.h"
#include "DocumentProperties.h"
#include "EpubReader.h"
#include "HtmlReader.h"
#include "MarkdownReader.h"
#include "OpenDocumentReader.h"
#include "PdfComposer.h"
#include "PdfDocuments.h"
#include "PdfTextReader.h"
#include "PictureTextReader.h"
#include "PlainTextReader.h"
#include "PreviewRenderer.h"
#include "ServiceFailure.h"
#include "ServiceLog.h"
#include "WordDocumentReader.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray headOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServiceFailure(500, QStringLiteral("The uploaded file could not be read. Please try again."));
    // A shorter file gives just the bytes it has, and an empty one an empty array.
    return file.read(1024);
}

QString noTextMessage(DocumentKind kind)
{
    if (kind == DocumentKind::Picture)
        return QStringLiteral("No text was found in this picture. Please use a sharp, well-lit photo of the page, "
                              "taken straight on.");
    if (kind == DocumentKind::Pdf)
        return QStringLiteral("No text was found in this PDF, not even by reading its pages as pictures.");
    return QStringLiteral("This document has no text to arc.");
}

bool hasText(const TextBlocks& blocks)
{
    // Blocks of nothing but whitespace count as no text, and so does an empty list.
    for (const TextBlock& block : blocks) {
        if (!block.text.trimmed().isEmpty())
            return true;
    }
    return false;
}

/// The document's own title: the one it gives itself, else its first heading, else its file's name.
QString titleOf(const DocumentProperties& properties, const TextBlocks& blocks, const QString& fileName)
{
    if (!properties.title.isEmpty())
        return properties.title;
    for (const TextBlock& block : blocks) {
        if (block.role == TextBlock::Role::Heading && !block.text.simplified().isEmpty())
            return block.text.simplified();
    }
    // completeBaseName() drops just the last suffix: "report.v2.docx" gives "report.v2".
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

ConversionOutcome DocumentConverter::convert(const ConversionRequest& request) const
{
    ConversionOutcome outcome;
    try {
        run(request, outcome);
    } catch (const ServiceFailure& failure) {
        outcome.status = failure.status();
        outcome.message = failure.message();
    } catch (const std::exception& error) {
        qCWarning(lcArcdConversion, "conversion %s failed: %s", qPrintable(request.documentId), error.what());
        outcome.status = 500;
        outcome.message = QStringLiteral("Something went wrong while arcing this document. Please try again.");
    }
    // A failure can come after the PDF was committed, for example while its preview is drawn, so
    // the result is removed whichever step failed. The original's preview stays, and the caller
    // may still offer it.
    if (!outcome.succeeded()) {
        QFile::remove(m_directory.resultPath(request.documentId));
        outcome.pdfPath.clear();
        outcome.arcedPreview = false;
    }
    return outcome;
}

void DocumentConverter::run(const ConversionRequest& request, ConversionOutcome& outcome) const
{
    const QString& id = request.documentId;
    // A named local, so the scope lasts until run() returns and covers both reading and
    // typesetting; a bare temporary would end on this line.
    const ConversionBudget::Scope budget;
    if (!DocumentKinds::contentMatches(request.kind, request.fileName, headOf(request.uploadPath)))
        throw ServiceFailure(422, DocumentKinds::mismatchMessage(request.kind, request.fileName));

    TextBlocks blocks;
    QImage original;
    QString pdfTitle;
    switch (request.kind) {
    case DocumentKind::PlainText:
        blocks = PlainTextReader::read(request.uploadPath);
        break;
    case DocumentKind::Markdown:
        blocks = MarkdownReader::read(request.uploadPath);
        break;
    case DocumentKind::Html:
        blocks = HtmlReader::read(request.uploadPath);
        break;
    case DocumentKind::WordDocument:
        blocks = WordDocumentReader::read(request.uploadPath);
        break;
    case DocumentKind::OpenDocumentText:
        blocks = OpenDocumentReader::read(request.uploadPath);
        break;
    case DocumentKind::Epub:
        blocks = EpubReader::read(request.uploadPath);
        break;
    case DocumentKind::Pdf: {
        const auto document = PdfDocuments::open(request.uploadPath);
        original = PreviewRenderer::pdfPage(*document);
        // Made before the text is read, so a PDF that then fails for lack of text still has its
        // preview.
        outcome.originalPreview =
            PreviewRenderer::save(original, m_directory.previewPath(id, DataDirectory::Preview::Original));
        blocks = PdfTextReader::read(request.uploadPath, ConversionLimits::kOcrPageBudget, request.languages);
        pdfTitle = document->info(QStringLiteral("Title"));
        break;
    }
    case DocumentKind::Picture: {
        auto read = PictureTextReader::read(request.uploadPath, request.languages);
        outcome.originalPreview = PreviewRenderer::save(PreviewRenderer::picture(read.firstPage),
                                                        m_directory.previewPath(id, DataDirectory::Preview::Original));
        blocks = std::move(read.blocks);
        break;
    }
    }
    // Comes before the text check and the count, so that both see the blocks as this call leaves
    // them.
    DocumentPictures::readCaptionsOnce(blocks);
    if (!hasText(blocks))
        throw ServiceFailure(422, noTextMessage(request.kind));
    // Readers that count as they go have stopped at the bound already; this
    // bounds every other kind before the costly typesetting.
    std::int64_t characters = 0;
    // QString::size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    for (const TextBlock& block : blocks)
        characters += block.text.size();
    ConversionBudget::checkTotal(characters, static_cast<std::int64_t>(blocks.size()));
    DocumentProperties properties = DocumentProperties::read(request.uploadPath, request.kind);
    // pdfTitle is empty for every other kind, which leaves the title empty and lets titleOf() go
    // on to the headings.
    if (properties.title.isEmpty())
        properties.title = pdfTitle.simplified().left(300);
    // Reached by the text kinds, but also by a PDF or picture whose own preview could not be drawn
    // or saved.
    if (!outcome.originalPreview) {
        outcome.originalPreview =
            PreviewRenderer::save(PreviewRenderer::straightPage(blocks, request.settings),
                                  m_directory.previewPath(id, DataDirectory::Preview::Original));
    }

    const QString pdfPath = m_directory.resultPath(id);
    {
        // QSaveFile writes to a temporary file and puts it in place at commit(). If the composer
        // throws, nothing appears under pdfPath. The inner block ends the writer's life before
        // Poppler opens the finished file.
        QSaveFile pdf(pdfPath);
        if (!pdf.open(QIODevice::WriteOnly))
            throw ServiceFailure(500, QStringLiteral("The service could not store the arced PDF. Please try again."));
        const QString title = titleOf(properties, blocks, request.fileName);
        outcome.pages = PdfComposer::write(blocks, request.settings, PageTypesetter::Shape::Arced, pdf, title,
                                           properties.language);
        if (!pdf.commit())
            throw ServiceFailure(500, QStringLiteral("The service could not store the arced PDF. Please try again."));
    }
    outcome.pdfPath = pdfPath;

    // A PDF that Poppler cannot load only costs the preview: arcedPreview stays false and the
    // conversion still succeeds.
    if (const auto arced = Poppler::Document::load(pdfPath)) {
        PdfDocuments::renderSmoothly(*arced);
        outcome.arcedPreview = PreviewRenderer::save(PreviewRenderer::pdfPage(*arced),
                                                     m_directory.previewPath(id, DataDirectory::Preview::Arced));
    }
    // Set last, because succeeded() tests for 201 and the outcome starts at 500: leaving run() any
    // earlier counts as a failure.
    outcome.status = 201;
}
