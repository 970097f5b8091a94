/*
 * Draws pictures of printed pages, makes them look photographed, packs them into PNG, PDF or TIFF,
 * and scores recognised text against what was drawn. The page-drawing functions start from the
 * same white Letter page at 150 dpi, and photographed() and tiff() carry that resolution on from
 * the image. For scoring, both texts are meant to go through words() first, since recall()
 * compares words exactly. Nothing depends on the clock or on a random seed, so a repeated call
 * draws the same noise and dust.
 */
#include "ScanFixtures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTransform>
#include <QtEndian>

namespace {

constexpr int kWidth = 1275; // Letter at 150 dpi
constexpr int kHeight = 1650;
// 150 dots per inch over 0.0254 metres per inch is 5905.5, rounded up.
constexpr int kDotsPerMeter = 5906;

QImage blankPage()
{
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(kDotsPerMeter);
    page.setDotsPerMeterY(kDotsPerMeter);
    return page;
}

// A size in pixels keeps the type independent of the image's resolution: 30 pixels on a 150 dpi
// page is 14.4 points.
QFont fontOf(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

void put16(QByteArray& out, quint16 value)
{
    // The byte order is set explicitly, whatever the host's, because the TIFF header written by
    // tiff() declares little-endian.
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QImage ScanFixtures::page(const QStringList& lines, const QString& family, int pixelSize)
{
    QImage image = blankPage();
    QPainter painter(&image);
    painter.setFont(fontOf(family, pixelSize));
    painter.setPen(QColor(20, 20, 20));
    int y = 150;
    for (const QString& line : lines) {
        painter.drawText(120, y, line);
        // Multiplying before dividing keeps the 1.6 in whole numbers: 30 * 8 / 5 is 48. Nothing
        // stops at the page's end: at size 30 the 32nd baseline is at 1638 of 1650 pixels, and
        // later lines fall outside the picture.
        y += pixelSize * 8 / 5;
    }
    return image;
}

QImage ScanFixtures::contentsPage(const QStringList& titles)
{
    QImage image = blankPage();
    QPainter painter(&image);
    const QFont font = fontOf(QStringLiteral("DejaVu Serif"), 26);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    const QFontMetrics metrics(font);
    const int left = 140;
    const int right = kWidth - 140;
    int y = 150;
    for (int i = 0; i < titles.size(); ++i) {
        const QString entry = QStringLiteral("%1 %2").arg(i + 1).arg(titles[i]);
        // Made-up page numbers that rise by seven: 3, 10, 17. They are drawn so that they end at
        // the right margin, whatever their width.
        const QString page = QString::number(3 + i * 7);
        painter.drawText(left, y, entry);
        painter.drawText(right - metrics.horizontalAdvance(page), y, page);
        // Dot leaders from after the title to before the page number.
        for (int x = left + metrics.horizontalAdvance(entry) + 16; x < right - metrics.horizontalAdvance(page) - 16;
             x += 14)
            painter.drawText(x, y, QStringLiteral("."));
        y += 60;
    }
    return image;
}

QImage ScanFixtures::twoColumnPage(const QString& left, const QString& right)
{
    QImage image = blankPage();
    QPainter painter(&image);
    painter.setFont(fontOf(QStringLiteral("DejaVu Serif"), 24));
    painter.setPen(QColor(20, 20, 20));
    const int gutter = 60;
    // The side margins are 120 pixels, so a column is (1275 - 240 - 60) / 2 = 487 wide and the
    // second one starts at 667. Text that needs more than the 1350 pixels of height is cut off.
    const int columnWidth = (kWidth - 2 * 120 - gutter) / 2;
    painter.drawText(QRect(120, 150, columnWidth, kHeight - 300), Qt::TextWordWrap, left);
    painter.drawText(QRect(120 + columnWidth + gutter, 150, columnWidth, kHeight - 300), Qt::TextWordWrap, right);
    return image;
}

QImage ScanFixtures::photographed(const QImage& page)
{
    QImage photo(page.size(), QImage::Format_RGB32);
    photo.setDotsPerMeterX(page.dotsPerMeterX());
    photo.setDotsPerMeterY(page.dotsPerMeterY());
    QPainter painter(&photo);
    QLinearGradient light(0, 0, photo.width(), photo.height());
    light.setColorAt(0, QColor(222, 218, 208));
    light.setColorAt(1, QColor(168, 164, 156));
    painter.fillRect(photo.rect(), light);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplying lets the light show through the page: white leaves it unchanged, and ink darkens
    // it, 20 on a light of 222 giving about 17. The light must therefore be painted first.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Turns the page by 1.5 degrees about its centre. Without the move back, it would be drawn
    // from the centre rather than around it.
    painter.translate(photo.width() / 2.0, photo.height() / 2.0);
    painter.rotate(1.5);
    painter.translate(-photo.width() / 2.0, -photo.height() / 2.0);
    painter.drawImage(0, 0, page);
    // The pixels are changed directly next, and dust needs a painter of its own; an image takes
    // only one active painter at a time.
    painter.end();
    // Sensor noise on every pixel, and dust: a few hundred dark specks.
    QRandomGenerator random(26);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // bounded(41) gives 0 to 40, so the shift runs from -20 to 20. All three channels
            // share it, which changes brightness rather than colour.
            const int shift = int(random.bounded(41)) - 20;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + shift, 0, 255), std::clamp(qGreen(c) + shift, 0, 255),
                          std::clamp(qBlue(c) + shift, 0, 255));
        }
    }
    QPainter dust(&photo);
    dust.setPen(Qt::NoPen);
    dust.setBrush(QColor(60, 60, 60));
    for (int i = 0; i < 400; ++i)
        dust.drawEllipse(QPointF(random.bounded(photo.width()), random.bounded(photo.height())), 1.5, 1.5);
    return photo;
}

QByteArray ScanFixtures::png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ScanFixtures::scannedPdf(const QList<QImage>& pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit is one pixel at 150 dpi, so a picture of 1275 x 1650 fills the Letter page exactly.
    // Pictures of other sizes are not scaled to fit.
    writer.setResolution(150);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRect(QPoint(0, 0), pages[i].size()), pages[i]);
    }
    painter.end();
    return bytes;
}

QByteArray ScanFixtures::tiff(const QList<QImage>& frames)
{
    // Written here because Qt writes a single frame per TIFF file.
    QByteArray out("II*\0", 4);
    put32(out, 0); // offset of the first directory, set below
    // Where the offset of the next directory belongs: first in the file header, then at the end of
    // the directory before. The last link keeps its 0, which ends the chain.
    qsizetype linkAt = 4;
    for (const QImage& frame : frames) {
        const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
        const auto pixelsAt = static_cast<quint32>(out.size());
        // Rows are copied by width because QImage pads them to four bytes: a row of 1275 pixels
        // takes 1276 in memory, and the extra byte would skew the picture.
        for (int y = 0; y < grey.height(); ++y)
            out.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
        // A TIFF directory must start at an even offset.
        if (out.size() % 2)
            out.append('\0');
        const auto directoryAt = static_cast<quint32>(out.size());
        qToLittleEndian(directoryAt, out.data() + linkAt);
        struct Entry {
            quint16 tag, type;
            quint32 count, value;
        };
        // The resolution follows the directory: a 2-byte count, 11 entries of 12 bytes and the
        // 4-byte link, 138 bytes in all. Adding an entry means changing the 11.
        const quint32 resolutionAt = directoryAt + 2 + 11 * 12 + 4;
        const quint32 dpi = quint32(std::lround(frame.dotsPerMeterX() * 0.0254));
        // TIFF wants entries in ascending order of tag. Type 3 is a 16-bit value, yet all are
        // written as 32 bits: in little-endian order the value still comes first in its field.
        const Entry entries[] = {
            {256, 4, 1, quint32(grey.width())},
            {257, 4, 1, quint32(grey.height())},
            {258, 3, 1, 8},
            {259, 3, 1, 1}, // no compression
            {262, 3, 1, 1}, // black is zero
            {273, 4, 1, pixelsAt},
            {277, 3, 1, 1},
            {278, 4, 1, quint32(grey.height())},
            {279, 4, 1, quint32(grey.width() * grey.height())},
            {282, 5, 1, resolutionAt},
            {283, 5, 1, resolutionAt},
        };
        put16(out, quint16(std::size(entries)));
        for (const Entry& entry : entries) {
            put16(out, entry.tag);
            put16(out, entry.type);
            put32(out, entry.count);
            put32(out, entry.value);
        }
        linkAt = out.size();
        put32(out, 0); // next directory
        put32(out, dpi);
        put32(out, 1);
    }
    return out;
}

QStringList ScanFixtures::words(const QString& text)
{
    // Punctuation splits words, so "Don't" gives "don" and "t". Combining marks count as part of a
    // word, so an accent stored on its own doesn't break one.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();)
        out << it.next().captured().toLower();
    return out;
}

double ScanFixtures::recall(const QStringList& expected, const QStringList& got)
{
    if (expected.isEmpty())
        return 1.0;
    // Counts how often each word of got is still unused. Order and surplus words don't matter:
    // expected "a a b" against "a b c" finds two of three, 0.67.
    QHash<QString, int> left;
    for (const QString& w : got)
        ++left[w];
    int found = 0;
    for (const QString& w : expected) {
        if (left.value(w) > 0) {
            --left[w];
            ++found;
        }
    }
    return double(found) / expected.size();
}
