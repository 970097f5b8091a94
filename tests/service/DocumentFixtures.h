#pragma once

#include <QByteArray>
#include <QStringList>

/// Small documents made at test time.
namespace DocumentFixtures {
/// A PDF with one heading and these paragraphs, its text real text.
QByteArray textPdf(const QString& heading, const QStringList& paragraphs);
/// A PNG of a printed page (150 dpi) showing these lines in large dark letters.
QByteArray pagePicture(const QStringList& lines);
/// A plain white PNG.
QByteArray blankPicture();
/// A valid PNG of 30000 x 30000 pixels that is about 100 KB on disk.
QByteArray hugePicture();
/// Three Letter pages set like a book (11 point text): a running head and
/// a page number on every page, a heading, a sentence hyphenated at a line
/// end, a paragraph running on over a page break, a list whose bullets are
/// bold glyphs of their own beside their items, a body line holding a bold
/// formula, a contents page whose page numbers stand flush right or after
/// a dot leader, and a table of two columns. Its reading text is bookText().
QByteArray bookPdf();
/// The text a reader reads in bookPdf(), block by block ("• " before an
/// item; a table's rows one a line, their cells apart by tabs).
QStringList bookText();
/// A Letter page of 11 point lines (Helvetica, one a string) whose outline
/// (bookmarks) names these titles, each leading to the page.
QByteArray outlinedPdf(const QStringList& lines, const QStringList& titles);
/// A PDF locked with a password.
QByteArray encryptedPdf();
/// Bytes that start like a PDF and are nothing else.
QByteArray brokenPdf();
}
