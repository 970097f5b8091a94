#include "PdfComposer.h"

#include "ConversionLimits.h"
#include "ServiceFailure.h"
#include "SourceFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QString kCreator = QStringLiteral("Larkmoor arcd");

std::function<bool(int)> pageLimit(const std::function<bool()>& turn)
{
    return [turn](int index) {
        if (index >= ConversionLimits::kMaxOutputPages)
            throw ServiceFailure(422, SourceFile::tooLongMessage());
        return turn();
    };
}

} // namespace

int PdfComposer::write(const TextBlocks& blocks, const ArcSettings& settings, PageTypesetter::Shape shape,
                       QIODevice& out, const QString& title)
{
    QPdfWriter writer(&out);
    // One unit is one point, so glyphs are measured at the size they are drawn.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(kCreator);

    if (shape == PageTypesetter::Shape::Arced) {
        // Turned glyphs drawn through QPdfWriter cost a whole graphics state
        // each; our own writer places them in a fraction of the bytes. It
        // declines only a face it cannot read, which QPdfWriter then draws.
        // The unused QPdfWriter still measures the glyphs, so both agree.
        PdfTextWriter pdf(title, kCreator);
        PageTypesetter typesetter(settings, shape, &writer);
        const int pages = typesetter.typeset(blocks, pdf, pageLimit([&pdf] {
            pdf.newPage();
            return true;
        }));
        if (pdf.finish(out))
            return pages;
    }

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageTypesetter typesetter(settings, shape, &writer);
    const int pages = typesetter.typeset(blocks, painter, pageLimit([&writer] { return writer.newPage(); }));
    painter.end();
    return pages;
}
