#include "PdfComposer.h"

#include "Cancellation.h"
#include "ScriptLanguage.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QString kCreator = QStringLiteral("Larkmoor arcd");

/// Turns the page, unless the conversion has been called off. There is no
/// limit on pages made: the input's length is bounded where it is read, and
/// pages go to the output as they are made.
std::function<bool(int)> pageTurn(const std::function<bool()>& turn)
{
    return [turn](int) {
        Cancellation::check();
        return turn();
    };
}

} // namespace

int PdfComposer::write(const TextBlocks& blocks, const ArcSettings& settings, PageTypesetter::Shape shape,
                       QIODevice& out, const QString& title, const QString& language)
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
        pdf.setLanguage(language.isEmpty() ? ScriptLanguage::of(blocks) : language);
        PageTypesetter typesetter(settings, shape, &writer);
        const int pages = typesetter.typeset(blocks, pdf, pageTurn([&pdf] {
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
    const int pages = typesetter.typeset(blocks, painter, pageTurn([&writer] { return writer.newPage(); }));
    painter.end();
    return pages;
}
