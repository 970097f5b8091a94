#pragma once

#include <QByteArray>

/// Large documents made at test time, and small files that decode or render large.
namespace LargeDocuments {
/// A PDF of this many Letter pages, each a page of a book: a heading and
/// paragraphs of ordinary text.
QByteArray bookPdf(int pages);
/// A PDF of one blank page 918 points wide and 100,000 points tall, under 1 KB.
QByteArray tallPagePdf();
/// A plain white PNG of width x height pixels.
QByteArray blankPicture(int width, int height);
/// Plain text of about this many bytes, in paragraphs of ordinary words.
QByteArray longText(qsizetype bytes);
}
