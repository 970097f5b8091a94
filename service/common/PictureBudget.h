#pragma once

#include <QByteArray>
#include <QSize>

/// @brief How much picture one document may carry: each picture within
/// kMaxPixels, all of them within kDocumentBudget bytes. The readers count
/// the pictures they keep against it; the PDF writer takes only pictures
/// that pass it.
class PictureBudget {
public:
    /// Pictures of more pixels than this are left out of a document (their
    /// alt text stays), so one picture cannot take the service's memory.
    static constexpr qint64 kMaxPixels = 25'000'000;
    /// The encoded pictures one document may carry, in bytes: beyond it a
    /// picture is left out and its alt text stays.
    static constexpr qint64 kDocumentBudget = 32 * 1024 * 1024;

    /// Whether a document that carries used bytes of pictures may carry
    /// bytes too (a readable picture within the budget); if so, counts them.
    [[nodiscard]] static bool take(qint64& used, const QByteArray& bytes);
    /// The size in pixels of a picture, read from its header only; empty when unreadable or too large.
    [[nodiscard]] static QSize sizeOf(const QByteArray& bytes);
};
