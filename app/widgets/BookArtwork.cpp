/*
 * Draws a book's cover and caption into images ahead of time, so that showing the book needs no
 * text layout or picture decoding. make() picks a preview source: none gives the text cover, a
 * local file is read at once, and another address gives a ghost cover with the address to fetch.
 * For a fetched picture, withPicture() then builds the final artwork from the bytes, as make()
 * does for a local file. Bytes that cannot be decoded lead to the text cover. Each route adds the
 * same caption through captionOf().
 */
#include "BookArtwork.h"

#include "CoverPainter.h"
#include "Theme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSizeF kCoverSize(BookArtwork::kWidth, BookArtwork::kCoverHeight);
/// Room between the title and the meta line.
constexpr double kMetaGap = 4.0;
constexpr double kTitleLineHeight = 1.1;
constexpr int kTitleLines = 2;
/// The picture is decoded at twice the cover's width, as sharp as a dense screen needs.
constexpr int kPictureWidth = 2 * BookArtwork::kWidth;

/// A heading bar, then body bars with one paragraph break, inside the cover's margins.
void paintGhostLines(QPainter& painter, const QRectF& cover)
{
    const Theme& theme = Theme::instance();
    // Bar widths as fractions of the text area; the 0.0 entry draws no bar and adds one more gap,
    // leaving 10 pixels instead of 5 between the paragraphs.
    constexpr double kFractions[] = {0.75, 0.95, 0.85, 0.9, 0.6, 0.0, 0.9, 0.8};
    constexpr double kGap = 5.0;
    const QRectF area = cover.adjusted(theme.space5, theme.space7, -theme.space5, -theme.space7);
    painter.setPen(Qt::NoPen);
    double y = area.top();
    for (size_t i = 0; i < std::size(kFractions); ++i) {
        const double height = kFractions[i] == 0.0 ? 0.0 : (i == 0 ? 5.0 : 3.5);
        if (height > 0.0) {
            painter.setBrush(i == 0 ? theme.disabledFill : theme.hairline);
            painter.drawRoundedRect(QRectF(area.left(), y, area.width() * kFractions[i], height), 2.0, 2.0);
        }
        y += height + kGap;
    }
}

/// The picture decoded from bytes, kPictureWidth wide; null when it cannot be read.
QImage decoded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is asked for before reading so that the decoder can scale as it goes. A 560 by 800
    // picture comes out 280 by 400; the minimum of 1 keeps a very wide one, such as 1000 by 2,
    // from being given height 0. If the size is not known beforehand, the picture is decoded at
    // its own size.
    if (size.isValid() && size.width() > 0)
        reader.setScaledSize(QSize(kPictureWidth, std::max(1, size.height() * kPictureWidth / size.width())));
    return reader.read();
}

/// The card with picture laid over it, filling the cover from its top centre,
/// cut to the rounded shape, its hairline border drawn again over it.
QImage pictureCover(const QImage& picture, qreal dpr)
{
    const CoverPainter card(kCoverSize, {}, {}, false);
    QImage image = card.image(dpr);
    const QRectF cover = card.coverRect();

    QImage layer = BookArtwork::blank(kCoverSize, dpr);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // The larger ratio makes the picture cover both dimensions. A 280 by 400 picture takes
        // 0.5, becomes 140 by 200 and loses 18 at the bottom; a 280 by 200 one takes 0.91, becomes
        // 254.8 by 182 and loses 57.4 at each side.
        const double scale = std::max(kCoverSize.width() / picture.width(), kCoverSize.height() / picture.height());
        const QSizeF shown = QSizeF(picture.size()) * scale;
        p.drawImage(QRectF(QPointF((kCoverSize.width() - shown.width()) / 2.0, 0.0), shown), picture);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(), kCoverSize), CoverPainter::kRadius, CoverPainter::kRadius);
    }
    QPainter p(&image);
    p.drawImage(cover.topLeft(), layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::instance().hairline, 1.0));
    p.setBrush(Qt::NoBrush);
    // The border is inset by half its 1 pixel pen so that the whole stroke lies within the cover,
    // and the radius shrinks by the same half to keep the corners concentric.
    const double radius = CoverPainter::kRadius - 0.5;
    p.drawRoundedRect(cover.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return image;
}

} // namespace

QImage BookArtwork::blank(QSizeF size, qreal devicePixelRatio)
{
    // The buffer is sized in device pixels, 280 by 364 for a 140 by 182 cover at ratio 2. Setting
    // the ratio lets painters keep using logical coordinates, and the fill is needed because a new
    // QImage holds undefined pixels.
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QPointF BookArtwork::coverOrigin()
{
    // The cover sits inside its image with room for the shadow, so the image must start up and
    // left of the book's origin. A cover at (10, 8) in the image would give (-10, -8).
    return -CoverPainter(kCoverSize, {}, {}, false).coverRect().topLeft();
}

QImage BookArtwork::plainCover(qreal devicePixelRatio)
{
    return CoverPainter(kCoverSize, {}, {}, false).image(devicePixelRatio);
}

QImage BookArtwork::ghostCover(qreal devicePixelRatio)
{
    const CoverPainter card(kCoverSize, {}, {}, false);
    QImage image = card.image(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintGhostLines(p, card.coverRect());
    return image;
}

BookArtwork BookArtwork::make(const BookFace& face)
{
    QList<PreviewSource::Candidate> found = face.candidates;
    // Whether a stored copy exists is looked up now, on a copy of the list, because choose() works
    // from these flags. A folder at the path does not count as stored.
    for (PreviewSource::Candidate& c : found)
        c.stored = !c.storedPath.isEmpty() && QFileInfo(c.storedPath).isFile();
    const QUrl url = PreviewSource::choose(found, face.serviceUrl);
    if (url.isEmpty())
        return textCover(face);
    // Nothing is fetched here: the caller gets the address in pictureUrl and passes the bytes to
    // withPicture().
    if (!url.isLocalFile()) {
        BookArtwork art;
        art.showing = Showing::placeholder;
        art.cover = ghostCover(face.devicePixelRatio);
        art.caption = captionOf(face);
        art.pictureUrl = url;
        return art;
    }
    QFile file(url.toLocalFile());
    // A file that cannot be opened gives empty bytes, which withPicture() turns into the text
    // cover.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return withPicture(face, url, bytes);
}

BookArtwork BookArtwork::withPicture(const BookFace& face, const QUrl& url, const QByteArray& bytes)
{
    const QImage picture = decoded(bytes);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return textCover(face);
    BookArtwork art;
    art.showing = Showing::picture;
    art.cover = pictureCover(picture, face.devicePixelRatio);
    art.caption = captionOf(face);
    art.pictureUrl = url;
    return art;
}

BookArtwork BookArtwork::textCover(const BookFace& face)
{
    const CoverPainter painter(kCoverSize, face.coverTitle, face.coverLines);
    BookArtwork art;
    art.showing = Showing::text;
    art.cover = painter.image(face.devicePixelRatio);
    art.caption = captionOf(face);
    const QPointF origin = coverOrigin();
    // The painter reports places within its image; adding the negative origin turns them into the
    // book's coordinates, where the cover's corner is (0, 0).
    art.titleRect = painter.titleRect().translated(origin);
    for (const QRectF& rect : painter.lineRects())
        art.lineRects.append(rect.translated(origin));
    return art;
}

QImage BookArtwork::captionOf(const BookFace& face)
{
    const Theme& theme = Theme::instance();
    QFont titleFont(theme.bodyFamily);
    titleFont.setPixelSize(theme.smallTextSize);
    titleFont.setWeight(QFont::DemiBold);
    QFont metaFont(theme.bodyFamily);
    metaFont.setPixelSize(theme.captionSize);

    // The title wraps at words (or anywhere in a word too long) into at most
    // two lines; what does not fit ends the second in an ellipsis.
    QTextLayout title(face.title, titleFont);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    title.setTextOption(option);
    title.setCacheEnabled(true);
    QList<QTextLine> lines;
    title.beginLayout();
    for (QTextLine line = title.createLine(); line.isValid(); line = title.createLine()) {
        // The width has to be set before the next createLine(), since it decides where this line
        // ends and the next begins.
        line.setLineWidth(kWidth);
        lines.append(line);
        if (lines.size() == kTitleLines)
            break;
    }
    title.endLayout();
    const QTextLine last = lines.isEmpty() ? QTextLine() : lines.last();
    // The title is cut when the last line kept ends before the text does: a second line starting
    // at 22 and holding 20 characters ends at 42, short of a 60 character title.
    const bool cut = last.isValid() && last.textStart() + last.textLength() < face.title.size();
    const QFontMetricsF titleMetrics(titleFont);
    const double lineHeight = (lines.isEmpty() ? titleMetrics.height() : lines.first().height()) * kTitleLineHeight;
    // An empty title still takes up one line, so the meta line stays below the space for it.
    const double titleHeight = static_cast<double>(std::max<qsizetype>(1, lines.size())) * lineHeight;
    const QFontMetricsF metaMetrics(metaFont);
    const QString meta = metaMetrics.elidedText(face.meta, Qt::ElideRight, kWidth);
    // The last line holds what it can of the rest and the ellipsis, within the width less the ellipsis's own.
    const double elidedWidth = kWidth - titleMetrics.horizontalAdvance(QChar(0x2026));

    // The height is rounded up so that the meta line's last row of pixels is not lost: a total of
    // 55.4 gives 56.
    QImage image = blank(QSizeF(kWidth, std::ceil(titleHeight + kMetaGap + metaMetrics.height())),
                         face.devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(theme.ink);
    p.setFont(titleFont);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines.at(i);
        const double top = static_cast<double>(i) * lineHeight;
        // A cut last line is elided from everything left of the title, not from its wrapped piece,
        // so it can fill the space up to the ellipsis. Other lines are trimmed of the space where
        // they wrapped.
        const QString text = cut && i == lines.size() - 1
                                 ? titleMetrics.elidedText(face.title.mid(line.textStart()), Qt::ElideRight, elidedWidth)
                                 : face.title.mid(line.textStart(), line.textLength()).trimmed();
        p.drawText(QRectF(0.0, top, kWidth, lineHeight), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    p.setPen(theme.inkMuted);
    p.setFont(metaFont);
    p.drawText(QRectF(0.0, titleHeight + kMetaGap, kWidth, metaMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               meta);
    return image;
}
