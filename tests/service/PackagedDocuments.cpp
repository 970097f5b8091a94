/*
 * Puts together Word, OpenDocument and EPUB files from XML given as strings. Each packaged format
 * is first laid out as an ordered list of entries, which build() writes through libzip to a
 * temporary file and reads back as bytes. The functions returning Entries hand out that list, so a
 * caller can change it before passing it to zip(). encryptedDocx() goes without libzip and lays
 * its bytes out directly, and understated() edits a finished archive.
 */
#include "PackagedDocuments.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The archive is written to a path inside dir, which is deleted with its content on return, so the
// bytes are read back first. The result is empty if the archive can't be created, written or read;
// an entry that can't be added is left out and the rest go on. A null password means no
// encryption.
QByteArray build(const PackagedDocuments::Entries& entries, bool storeFirst, const char* password)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& content = entries[i].second;
        // The last argument, 0, tells libzip not to free the bytes: they still belong to entries.
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entries[i].first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds, so after a failure it must
            // be freed here.
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), i == 0 && storeFirst ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (password)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password);
    }
    // Sources point into entries, which outlive the close that writes them.
    if (zip_close(archive) != 0)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const QByteArray kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// root names both the opening and the closing tag: "styles" gives <w:styles ...>inner</w:styles>.
// Only the prefixes w and r are declared, so inner must declare any other it uses.
QByteArray wordPart(const char* root, const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:" + QByteArray(root) + " xmlns:w=\""
        + kWordNamespace + "\" xmlns:r=\"" + kRelationships + "\">" + inner + "</w:" + root + ">";
}

} // namespace

namespace PackagedDocuments {

QByteArray zip(const Entries& entries, bool storeFirst)
{
    return build(entries, storeFirst, nullptr);
}

// zipBytes is a copy of its own, so the caller's archive keeps its true sizes. It must hold at
// least one entry, for both headers to be there.
QByteArray understated(QByteArray zipBytes, quint32 size)
{
    // ZIP numbers are little-endian, so the lowest byte goes first: 1000 (0x03E8) is written as E8
    // 03 00 00.
    auto patch = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zipBytes[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // The uncompressed size in the entry's local header and in the central directory.
    patch(22);
    // The first entry's local header starts the file, which makes 22 an absolute offset there. The
    // central record is found by its signature, and its size field lies 24 bytes in. The first
    // match counts, so the signature must not occur earlier, in entry data.
    patch(zipBytes.indexOf(QByteArrayLiteral("PK\x01\x02")) + 24);
    return zipBytes;
}

QByteArray encryptedZip(const Entries& entries)
{
    return build(entries, false, "secret");
}

Entries docxEntries(const QByteArray& bodyXml)
{
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
        "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
        "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
        "\"/></Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + kRelationships + "/officeDocument\" Target=\"word/"
        "document.xml\"/></Relationships>";
    // The ids are fixed, so a body can refer to the picture as rId4. All four relationships are
    // listed whichever parts follow: docxEntries() itself adds none of their targets, and docx()
    // leaves out those it was given no content for.
    const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + kRelationships + "/numbering\" Target=\"numbering."
        "xml\"/><Relationship Id=\"rId2\" Type=\"" + kRelationships + "/styles\" Target=\"styles.xml\"/><Relationship "
        "Id=\"rId3\" Type=\"" + kRelationships + "/footnotes\" Target=\"footnotes.xml\"/><Relationship Id=\"rId4\" "
        "Type=\"" + kRelationships + "/image\" Target=\"media/picture.png\"/></Relationships>";
    return {{QStringLiteral("[Content_Types].xml"), types},
            {QStringLiteral("_rels/.rels"), rootRels},
            {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
            {QStringLiteral("word/document.xml"), wordPart("document", "<w:body>" + bodyXml + "</w:body>")}};
}

QByteArray docx(const QByteArray& bodyXml, const QByteArray& numberingXml, const QByteArray& stylesXml,
                const QByteArray& footnotesXml)
{
    Entries entries = docxEntries(bodyXml);
    // An empty argument leaves the part out altogether, rather than adding one with an empty root
    // element.
    if (!numberingXml.isEmpty())
        entries.append({QStringLiteral("word/numbering.xml"), wordPart("numbering", numberingXml)});
    if (!stylesXml.isEmpty())
        entries.append({QStringLiteral("word/styles.xml"), wordPart("styles", stylesXml)});
    if (!footnotesXml.isEmpty())
        entries.append({QStringLiteral("word/footnotes.xml"), wordPart("footnotes", footnotesXml)});
    // Only the eight-byte PNG signature: the target of rId4 exists and looks like a PNG, but holds
    // no image to decode.
    entries.append({QStringLiteral("word/media/picture.png"), QByteArray("\x89PNG\r\n\x1A\n", 8)});
    return zip(entries);
}

QByteArray encryptedDocx()
{
    // The compound file's header, then its directory naming the streams an
    // encrypted Office document holds.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Eight signature bytes and 504 zeros fill a 512-byte header, so the directory entries begin
    // at offset 512.
    bytes.append(504, '\0');
    // Each name is written as UTF-16, low byte first, by following every ASCII character with a
    // zero. The entry is then padded to 128 bytes: "EncryptionInfo" takes 28 bytes and 100 zeros.
    // Its other fields stay zero.
    for (const char* name : {"EncryptionInfo", "EncryptedPackage"}) {
        QByteArray entry;
        for (const char* c = name; *c; ++c)
            entry.append(*c).append('\0');
        entry.append(128 - entry.size(), '\0');
        bytes += entry;
    }
    // Constant filler instead of real streams, so there is nothing here that a password could
    // unlock.
    bytes.append(2048, '\x5A');
    return bytes;
}

Entries odtEntries(const QByteArray& textXml, const QByteArray& manifestExtra, const QByteArray& stylesXml)
{
    // manifestExtra lands inside the file-entry element of content.xml, where OpenDocument puts an
    // entry's encryption data.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
        "xmlns:manifest:1.0\" manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" manifest:media-type="
        "\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\">" + manifestExtra + "</manifest:file-entry></manifest:manifest>";
    // textXml and stylesXml are inserted as they are, so they must be well formed and may use only
    // the prefixes declared here, unless they declare more themselves.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:"
        "opendocument:xmlns:office:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:table="
        "\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:"
        "1.0\" xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" xmlns:xlink=\"http://www.w3.org/1999/"
        "xlink\" office:version=\"1.3\"><office:automatic-styles>" + stylesXml + "</office:automatic-styles><office:body>"
        "<office:text>" + textXml + "</office:text></office:body></office:document-content>";
    // mimetype must stay first: odt() asks for the first entry to be stored, and that goes by
    // position, not by name.
    return {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
            {QStringLiteral("content.xml"), content},
            {QStringLiteral("META-INF/manifest.xml"), manifest}};
}

QByteArray odt(const QByteArray& textXml, const QByteArray& stylesXml)
{
    return zip(odtEntries(textXml, {}, stylesXml), true);
}

// bodyXml is inserted unescaped, so it must already be well-formed XHTML, with & written as an
// entity.
QByteArray chapter(const QByteArray& bodyXml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Chapter</title></head><body>"
        + bodyXml + "</body></html>";
}

Entries epubEntries(const QByteArray& opf, const Entries& extra)
{
    // The path here must match the name of the opf entry below. Names in extra count from the root
    // of the archive, while addresses inside the opf count from OEBPS/.
    const QByteArray container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:"
        "xmlns:container\"><rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package"
        "+xml\"/></rootfiles></container>";
    Entries entries{{QStringLiteral("mimetype"), "application/epub+zip"},
                    {QStringLiteral("META-INF/container.xml"), container},
                    {QStringLiteral("OEBPS/content.opf"), opf}};
    entries.append(extra);
    return entries;
}

QByteArray epub(const QList<QPair<QString, QByteArray>>& chapters)
{
    QByteArray manifest;
    QByteArray spine;
    Entries files;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        // Ids follow the reading order while the manifest is built backwards: two chapters give a
        // manifest of c1, c0 and a spine of c0, c1. The address stays percent-encoded in the
        // manifest but is decoded for the entry's name, so "a%20b.xhtml" points to "OEBPS/a
        // b.xhtml".
        const QByteArray id = "c" + QByteArray::number(i);
        manifest.prepend("<item id=\"" + id + "\" href=\"" + chapters[i].first.toUtf8()
                         + "\" media-type=\"application/xhtml+xml\"/>");
        spine += "<itemref idref=\"" + id + "\"/>";
        // Stored and listed in the reverse of the reading order, which only the spine gives.
        files.prepend({QStringLiteral("OEBPS/") + QUrl::fromPercentEncoding(chapters[i].first.toUtf8()),
                       chapter(chapters[i].second)});
    }
    const QByteArray opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">"
        "urn:uuid:1</dc:identifier><dc:title>Book</dc:title><dc:language>en</dc:language></metadata><manifest>"
        + manifest + "</manifest><spine>" + spine + "</spine></package>";
    return zip(epubEntries(opf, files), true);
}

}
