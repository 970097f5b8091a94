#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

/// Word, OpenDocument and EPUB files made at test time with libzip, a few KB each.
namespace PackagedDocuments {
using Entries = QList<QPair<QString, QByteArray>>;

/// A ZIP holding these entries in this order, deflated (the first one
/// stored when storeFirst, as OpenDocument and EPUB keep their mimetype).
QByteArray zip(const Entries& entries, bool storeFirst = false);
/// zipBytes with its first entry's headers claiming it unpacks to size bytes.
QByteArray understated(QByteArray zipBytes, quint32 size);
/// A ZIP whose entries are encrypted with a password (AES-256).
QByteArray encryptedZip(const Entries& entries);

/// A .docx whose body is bodyXml (w: elements); numbering, styles and
/// footnotes parts are added when given (their inner elements).
QByteArray docx(const QByteArray& bodyXml, const QByteArray& numberingXml = {}, const QByteArray& stylesXml = {},
                const QByteArray& footnotesXml = {});
/// The parts of docx(), to build a broken variant from.
Entries docxEntries(const QByteArray& bodyXml);
/// A Word document locked with a password: a compound file around an encrypted package.
QByteArray encryptedDocx();

/// An .odt whose office:text holds textXml (text:, table: elements) and
/// whose automatic styles hold stylesXml.
QByteArray odt(const QByteArray& textXml, const QByteArray& stylesXml = {});
Entries odtEntries(const QByteArray& textXml, const QByteArray& manifestExtra = {}, const QByteArray& stylesXml = {});

/// An EPUB 3 whose spine lists these chapters (address from OEBPS/, XHTML body) in this order.
QByteArray epub(const QList<QPair<QString, QByteArray>>& chapters);
/// The parts of an EPUB with this package document and these extra entries.
Entries epubEntries(const QByteArray& opf, const Entries& extra);
/// An XHTML chapter whose body is bodyXml.
QByteArray chapter(const QByteArray& bodyXml);
}
