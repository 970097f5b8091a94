#include "PdfComposer.h"

#include "ConversionLimits.h"
#include "ServiceFailure.h"
#include "SourceFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int PdfComposer::write(const TextBlocks& blocks, const ArcSettings& settings, PageTypesetter::Shape shape,
                       QIODevice& out, const QString& title)
{
    QPdfWriter writer(&out);
    // One unit is one point, so glyphs are measured at the size they are drawn.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Larkmoor arcd"));

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageTypesetter typesetter(settings, shape, &writer);
    const int pages = typesetter.typeset(blocks, painter, [&writer](int index) {
        if (index >= ConversionLimits::kMaxOutputPages)
            throw ServiceFailure(422, SourceFile::tooLongMessage());
        return writer.newPage();
    });
    painter.end();
    return pages;
}
