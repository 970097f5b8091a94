#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

/// @brief A picture as a PDF image XObject: a JPEG as it is (its own
/// compressed data, never decoded and encoded again), any other picture
/// decoded once and compressed losslessly (Flate, 8-bit RGB, transparency
/// laid on white paper).
class PdfImage {
public:
    /// Pictures of more pixels than this are left out of a document (their
    /// alt text stays), so one picture cannot take the service's memory.
    static constexpr qint64 kMaxPixels = 25'000'000;
    /// The encoded pictures one document may carry, in bytes: beyond it a
    /// picture is left out and its alt text stays.
    static constexpr qint64 kDocumentBudget = 32 * 1024 * 1024;

    /// The picture in bytes (JPEG, PNG, GIF, BMP, ...), or none when it
    /// cannot be read or is larger than kMaxPixels.
    [[nodiscard]] static std::optional<PdfImage> fromEncoded(const QByteArray& bytes);
    /// Whether a document that carries used bytes of pictures may carry
    /// bytes too (a readable picture within the budget); if so, counts them.
    [[nodiscard]] static bool takeFromBudget(qint64& used, const QByteArray& bytes);
    /// The size in pixels of a picture, read from its header only; empty when unreadable or too large.
    [[nodiscard]] static QSize sizeOf(const QByteArray& bytes);
    /// The picture decoded, for a painter (empty when it cannot be read).
    [[nodiscard]] static QImage decoded(const QByteArray& bytes);

    [[nodiscard]] QSize size() const { return m_size; }
    /// The entries of the XObject's stream dictionary but its /Length.
    [[nodiscard]] const QByteArray& dictionary() const { return m_dictionary; }
    /// The stream's data, compressed as the dictionary says.
    [[nodiscard]] const QByteArray& data() const { return m_data; }

private:
    QSize m_size;
    QByteArray m_dictionary;
    QByteArray m_data;
};
