#pragma once

#include "PreviewSource.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

/// @brief What the shelf knows of a book when it asks for the book's images:
/// its texts and where its preview picture may come from.
struct BookFace {
    QString title;                                ///< the file name, under the cover
    QString meta;                                 ///< "PDF · 1.2 MB", under the title
    QString coverTitle;                           ///< the text cover's title, already cut
    QStringList coverLines;                       ///< the text cover's lines, already cut
    QList<PreviewSource::Candidate> candidates;   ///< the preview pictures that may show, in order
    QUrl serviceUrl;                              ///< the service whose addresses may be loaded
    qreal devicePixelRatio = 1.0;

    bool operator==(const BookFace&) const = default;
};

/// @brief A book of the shelf as images made once: its cover (shadow, card
/// and text cover, or the preview picture cut to the card) and its caption
/// (the file name in up to two lines and the meta line), with where the
/// cover's texts stand for screen readers.
///
/// make() and withPicture() draw on whatever thread calls them (the shelf's
/// workers); the shelf then only copies the images. All places are in the
/// book's own coordinates: its cover's top left is the origin.
class BookArtwork {
public:
    /// What the cover shows.
    enum class Showing { placeholder, text, picture };

    /// A book's width and its cover's height.
    static constexpr int kWidth = 140;
    static constexpr int kCoverHeight = 182;
    /// Where the caption starts below the cover's top.
    static constexpr int kCaptionTop = kCoverHeight + 12;

    Showing showing = Showing::placeholder;
    QImage cover;        ///< placed at coverOrigin(); null while the placeholder stands in
    QImage caption;      ///< placed at (0, kCaptionTop)
    QUrl pictureUrl;     ///< the picture shown, or the address still to fetch while showing the placeholder
    QRectF titleRect;    ///< the text cover's title; empty unless it shows text
    QList<QRectF> lineRects; ///< the text cover's lines; none unless it shows text

    /// The book's images: the text cover, or the picture kept beside its PDF,
    /// or, when the picture must be fetched, the placeholder with pictureUrl
    /// to fetch. The stored copies are looked for here: call it on a worker.
    [[nodiscard]] static BookArtwork make(const BookFace& face);
    /// The book's images with the fetched picture bytes from url; the text cover when they cannot be read.
    [[nodiscard]] static BookArtwork withPicture(const BookFace& face, const QUrl& url, const QByteArray& bytes);

    /// Where a cover image's top left lies in the book (it holds the shadow around the cover).
    [[nodiscard]] static QPointF coverOrigin();
    /// The card alone, which stands in until a book's own images are made.
    [[nodiscard]] static QImage plainCover(qreal devicePixelRatio);
    /// The card with ghost lines, shown while a picture loads.
    [[nodiscard]] static QImage ghostCover(qreal devicePixelRatio);
    /// A transparent image of size logical pixels at devicePixelRatio, to draw into.
    [[nodiscard]] static QImage blank(QSizeF size, qreal devicePixelRatio);

private:
    [[nodiscard]] static BookArtwork textCover(const BookFace& face);
    [[nodiscard]] static QImage captionOf(const BookFace& face);
};
