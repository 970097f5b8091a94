/*
 * Follows the book's own chain of addresses: the container names the package document, its
 * manifest maps ids to entries, and its spine puts those ids in reading order. The manifest and
 * the set of encrypted entries are built before the spine is walked, because each chapter is
 * checked against both before it is unpacked. Chapters then go one by one through the web page
 * reader, and their blocks are joined into a single list. One open package serves all these
 * lookups, pictures included.
 */
#include "EpubReader.h"

#include "Cancellation.h"
#include "HtmlReader.h"
#include "PackageXml.h"
#include "ServiceFailure.h"
#include "ZipPackage.h"

#include <QHash>
#include <QSet>

namespace {

using Xml = PackageXml;

// An address that leaves the book is recorded, not refused at once, so it stops the read only if
// the spine refers to the item.
struct ManifestItem {
    std::optional<QString> entry; // none when its address leaves the book
    QString mediaType;
};

ServiceFailure missingChapter()
{
    return ServiceFailure(422, QStringLiteral("This EPUB book lists a chapter that is not inside the book, so it "
                                              "cannot be read. It may be damaged."));
}

/// The entries whose content is encrypted: copy protection. Fonts obscured
/// by the book's own algorithms are left to themselves.
QSet<QString> encryptedEntries(ZipPackage& package)
{
    QSet<QString> entries;
    const auto bytes = package.read(QStringLiteral("META-INF/encryption.xml"));
    // Without this entry the set stays empty, and no chapter is treated as copy-protected.
    if (!bytes)
        return entries;
    const auto doc = Xml::parse(*bytes);
    for (xmlNode* n = Xml::root(doc) ? Xml::root(doc)->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "EncryptedData"))
            continue;
        const QString algorithm = Xml::attribute(Xml::child(n, "EncryptionMethod"), "Algorithm");
        if (algorithm == QLatin1String("http://www.idpf.org/2008/embedding")
            || algorithm == QLatin1String("http://ns.adobe.com/pdf/enc#RC"))
            continue;
        // The empty base makes the address count from the root of the archive, not from META-INF.
        const QString uri = Xml::attribute(Xml::child(Xml::child(n, "CipherData"), "CipherReference"), "URI");
        if (const auto entry = ZipPackage::resolve(QString(), uri))
            entries.insert(*entry);
    }
    return entries;
}

} // namespace

TextBlocks EpubReader::read(const QString& path)
{
    ZipPackage package(path, DocumentKind::Epub);
    // A missing mimetype entry is tolerated; only one that is present and says something else
    // refuses the file.
    if (const auto mimetype = package.read(QStringLiteral("mimetype")); mimetype && mimetype->trimmed() != "application/epub+zip")
        throw ServiceFailure(422, package.notThisKind());

    const auto container = Xml::parse(package.require(QStringLiteral("META-INF/container.xml")));
    const xmlNode* rootfile = Xml::child(Xml::child(Xml::root(container), "rootfiles"), "rootfile");
    if (!rootfile)
        throw ServiceFailure(422, package.notThisKind());
    const auto opfPath = ZipPackage::resolve(QString(), Xml::attribute(rootfile, "full-path"));
    if (!opfPath)
        throw ServiceFailure(422, ZipPackage::outsideMessage());
    // A missing package document is passed on as empty bytes, which hold no package root, so it
    // cannot get past the check below.
    const auto opf = Xml::parse(package.read(*opfPath).value_or(QByteArray()));
    const xmlNode* packageRoot = Xml::root(opf);
    if (!Xml::is(packageRoot, "package"))
        throw ServiceFailure(422, ZipPackage::damagedMessage());

    // Keyed by id; a repeated id keeps its last item. Addresses are relative to the package
    // document: "text/a.xhtml" listed in "OEBPS/book.opf" means "OEBPS/text/a.xhtml".
    QHash<QString, ManifestItem> manifest;
    if (const xmlNode* items = Xml::child(packageRoot, "manifest")) {
        for (xmlNode* n = items->children; n; n = n->next) {
            if (Xml::is(n, "item"))
                manifest.insert(Xml::attribute(n, "id"),
                                {ZipPackage::resolve(*opfPath, Xml::attribute(n, "href")), Xml::attribute(n, "media-type")});
        }
    }
    const QSet<QString> encrypted = encryptedEntries(package);

    TextBlocks blocks;
    int chapters = 0;
    // A chapter listed twice is read once: the spine is an order, not a count.
    QSet<QString> read;
    const xmlNode* spine = Xml::child(packageRoot, "spine");
    for (xmlNode* n = spine ? spine->children : nullptr; n; n = n->next) {
        if (!Xml::is(n, "itemref"))
            continue;
        Cancellation::check();
        const auto item = manifest.constFind(Xml::attribute(n, "idref"));
        if (item == manifest.constEnd())
            throw missingChapter();
        if (!item->entry)
            throw ServiceFailure(422, ZipPackage::outsideMessage());
        // Spine items that are pictures or scripts hold no text to read.
        if (item->mediaType != QLatin1String("application/xhtml+xml") && item->mediaType != QLatin1String("text/html"))
            continue;
        // Tested after the media type, so an encrypted picture in the spine does not stop the
        // book.
        if (encrypted.contains(*item->entry))
            throw ServiceFailure(422, QStringLiteral("This EPUB book is copy-protected, so its chapters cannot be "
                                                     "read. Please use a copy without copy protection."));
        // Compares entries, not ids, so two manifest items naming the same file also count as one
        // chapter.
        if (read.contains(*item->entry))
            continue;
        read.insert(*item->entry);
        const auto chapter = package.read(*item->entry);
        if (!chapter)
            throw missingChapter();
        ++chapters;
        const QString from = *item->entry;
        // Picture addresses are relative to the chapter, not to the package document, hence the
        // base taken from its entry.
        const TextBlocks read = HtmlReader::parseXhtml(*chapter, [&package, &from](const QString& address) {
            const auto entry = ZipPackage::resolve(from, address);
            try {
                return entry ? package.read(*entry) : std::nullopt;
            } catch (const ServiceFailure&) {
                return std::optional<QByteArray>(); // a picture too large to unpack leaves its alt text
            }
        });
        blocks.insert(blocks.end(), read.begin(), read.end());
    }
    // Counts chapters opened, not blocks: a spine of pictures alone fails here, while chapters
    // without text give an empty list.
    if (chapters == 0)
        throw ServiceFailure(422, QStringLiteral("This EPUB book has no chapters in its reading order, so there is "
                                                 "nothing to arc. It may be damaged."));
    return blocks;
}
