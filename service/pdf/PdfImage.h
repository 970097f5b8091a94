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
    /// The picture in bytes (JPEG, PNG, GIF, BMP, ...), or none when it
    /// cannot be read or is larger than PictureBudget::kMaxPixels.
    [[nodiscard]] static std::optional<PdfImage> fromEncoded(const QByteArray& bytes);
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
