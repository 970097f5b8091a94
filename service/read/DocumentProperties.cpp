/*
 * Looks up a document's title and language separately from its text, choosing the place to look by
 * the kind of document. Web pages go through libxml's HTML parser, and packaged formats through
 * the XML parts of their zip. Whatever is found passes the same two filters, so a field is either
 * a plausible value or empty, and empty is also how a missing one shows. Word and OpenDocument
 * files have a second source for the language, tried only while the first has left it empty.
 */
#include "DocumentProperties.h"

#include "PackageXml.h"
#include "ServiceFailure.h"
#include "ZipPackage.h"

#include <libxml/HTMLparser.h>

#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace {

using Xml = PackageXml;

/// A title as long as a title may sensibly be; a longer one is a paragraph.
constexpr qsizetype kMaxTitle = 300;
/// A web page names its title and language in its head, near the start.
constexpr std::int64_t kHtmlHead = 256 * 1024;

/// All the text under node, spaces collapsed.
QString textOf(const xmlNode* node)
{
    // Comments and processing instructions are passed over, while CDATA counts as text.
    QString text;
    for (const xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
            text += Xml::text(n);
        else if (n->type == XML_ELEMENT_NODE)
            text += textOf(n);
    }
    return text.simplified();
}

QString cleanTitle(const QString& text)
{
    // An overlong title is dropped whole, not cut: 300 characters pass, 301 give an empty string.
    const QString simplified = text.simplified();
    return simplified.size() <= kMaxTitle ? simplified : QString();
}

/// A language tag as BCP 47 writes it, or nothing: "en_US" becomes "en-US".
QString cleanLanguage(QString tag)
{
    // Two or three letters, then up to four subtags of one to eight characters. " pt_BR " becomes
    // "pt-BR", "english" becomes empty, and the case of the letters is left as it was.
    tag = tag.trimmed().replace(QLatin1Char('_'), QLatin1Char('-'));
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8}){0,4}$"));
    return form.match(tag).hasMatch() ? tag : QString();
}

/// The first element with that local name in a depth-first walk, or null.
const xmlNode* find(const xmlNode* node, const char* localName, int depth = 0)
{
    // The depth limit bounds the recursion on deeply nested input: node's children are level 0,
    // and elements below level 7 are not looked at.
    for (const xmlNode* n = node ? node->children : nullptr; n && depth < 8; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (Xml::is(n, localName))
            return n;
        if (const xmlNode* found = find(n, localName, depth + 1))
            return found;
    }
    return nullptr;
}

/// Dublin Core's title and language in a metadata element (core.xml, meta.xml, an EPUB's package).
void readDublinCore(const xmlNode* metadata, DocumentProperties& out)
{
    // Fills only what is still empty, so a value set earlier wins. Just the first title element is
    // considered: if the filter rejects it, no later one is tried.
    if (out.title.isEmpty())
        out.title = cleanTitle(textOf(find(metadata, "title")));
    if (out.language.isEmpty())
        out.language = cleanLanguage(textOf(find(metadata, "language")));
}

DocumentProperties ofWord(ZipPackage& package)
{
    DocumentProperties out;
    if (const auto core = package.read(QStringLiteral("docProps/core.xml"))) {
        const auto doc = Xml::parse(*core);
        readDublinCore(Xml::root(doc), out);
    }
    // Reached both when core.xml is absent and when its language is missing or malformed.
    if (out.language.isEmpty()) {
        // The default run's language: what Word spell-checks the document in.
        if (const auto styles = package.read(QStringLiteral("word/styles.xml"))) {
            const auto doc = Xml::parse(*styles);
            // These nodes belong to doc's tree, so they may be used only while doc is in scope;
            // the language is copied out as a string.
            const xmlNode* defaults = Xml::child(Xml::child(Xml::child(Xml::root(doc), "docDefaults"), "rPrDefault"), "rPr");
            out.language = cleanLanguage(Xml::attribute(Xml::child(defaults, "lang"), "val"));
        }
    }
    return out;
}

DocumentProperties ofOpenDocument(ZipPackage& package)
{
    DocumentProperties out;
    if (const auto meta = package.read(QStringLiteral("meta.xml"))) {
        const auto doc = Xml::parse(*meta);
        readDublinCore(Xml::child(Xml::root(doc), "meta"), out);
    }
    if (out.language.isEmpty()) {
        if (const auto styles = package.read(QStringLiteral("styles.xml"))) {
            const auto doc = Xml::parse(*styles);
            const xmlNode* styleList = Xml::child(Xml::root(doc), "styles");
            for (const xmlNode* style = styleList ? styleList->children : nullptr; style; style = style->next) {
                // The defaults are kept per family, and only the one for paragraphs is of interest
                // here.
                if (!Xml::is(style, "default-style") || Xml::attribute(style, "family") != QLatin1String("paragraph"))
                    continue;
                const xmlNode* text = Xml::child(style, "text-properties");
                const QString country = Xml::attribute(text, "country");
                // The value "none" stands for no country. It has to be caught here because
                // "en-none" would fit the language pattern and be kept.
                const bool withCountry = !country.isEmpty() && country != QLatin1String("none");
                out.language = cleanLanguage(Xml::attribute(text, "language")
                                        + (withCountry ? QLatin1Char('-') + country : QString()));
                // The first paragraph default decides, even when it yields no usable language.
                break;
            }
        }
    }
    return out;
}

// Takes two steps: container.xml gives the path of the package document, whose metadata element
// holds the values. A part that is absent is parsed as empty bytes.
DocumentProperties ofEpub(ZipPackage& package)
{
    DocumentProperties out;
    const auto container = Xml::parse(package.read(QStringLiteral("META-INF/container.xml")).value_or(QByteArray()));
    const xmlNode* rootfile = Xml::child(Xml::child(Xml::root(container), "rootfiles"), "rootfile");
    const auto opfPath = ZipPackage::resolve(QString(), Xml::attribute(rootfile, "full-path"));
    // With no rootfile or no resolvable path there is nothing further to open, and both fields
    // stay empty.
    if (!rootfile || !opfPath)
        return out;
    const auto opf = Xml::parse(package.read(*opfPath).value_or(QByteArray()));
    readDublinCore(Xml::child(Xml::root(opf), "metadata"), out);
    return out;
}

} // namespace

DocumentProperties DocumentProperties::ofHtml(const QByteArray& bytes)
{
    DocumentProperties out;
    // Recovery lets a page that is malformed, or cut off in mid-element by the size limit in
    // read(), still give a tree. NONET keeps the parser off the network.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    const std::unique_ptr<xmlDoc, PackageXml::DocFree> doc(
        htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, options));
    const xmlNode* html = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!html)
        return out;
    out.language = cleanLanguage(Xml::attribute(html, "lang"));
    // Only a title directly inside head counts, so one within the body, such as an SVG's, is not
    // mistaken for the page's.
    out.title = cleanTitle(textOf(Xml::child(Xml::child(html, "head"), "title")));
    return out;
}

DocumentProperties DocumentProperties::read(const QString& path, DocumentKind kind)
{
    // Opening a package and reading its parts both happen inside the try, so a ServiceFailure from
    // either ends in empty properties. Any other exception passes on to the caller.
    try {
        switch (kind) {
        case DocumentKind::Html:
        {
            QFile file(path);
            // Reads at most the first 256 KiB, however large the page; a file that cannot be
            // opened gives empty properties without a message.
            return file.open(QIODevice::ReadOnly) ? ofHtml(file.read(kHtmlHead)) : DocumentProperties();
        }
        case DocumentKind::WordDocument: {
            ZipPackage package(path, kind);
            return ofWord(package);
        }
        case DocumentKind::OpenDocumentText: {
            ZipPackage package(path, kind);
            return ofOpenDocument(package);
        }
        case DocumentKind::Epub: {
            ZipPackage package(path, kind);
            return ofEpub(package);
        }
        default:
            return {};
        }
    } catch (const ServiceFailure& failure) {
        // The text was read already; its title and language are a nicety.
        std::fprintf(stderr, "larkmoor-arcd: the document's title and language could not be read: %s\n",
                     qPrintable(failure.message()));
        return {};
    }
}
