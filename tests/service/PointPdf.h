#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>

/// A PDF drawn in memory at one unit to the point and without margins, so a
/// test places its text by page coordinates. Pages are US Letter unless asked.
class PointPdf {
public:
    explicit PointPdf(const QPageSize& pageSize = QPageSize(QPageSize::Letter))
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer.setResolution(72);
        m_writer.setPageSize(pageSize);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    [[nodiscard]] QPdfWriter& writer() { return m_writer; }
    /// The file as written so far: complete once the painter on it has ended.
    [[nodiscard]] QByteArray bytes() const { return m_buffer.data(); }

private:
    QBuffer m_buffer;
    QPdfWriter m_writer{&m_buffer};
};
