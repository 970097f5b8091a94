#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstddef>
#include <vector>

/// @brief The finished pages of a PDF being written, kept in a temporary
/// file instead of memory, so a book of two thousand pages costs no more
/// memory than one of twenty. Read back one page at a time, in any order.
class PageSpool {
public:
    PageSpool() = default;
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    /// Stores one page's bytes; throws ServiceFailure (500) when the disk refuses them.
    void push_back(const QByteArray& page);
    [[nodiscard]] size_t size() const { return m_pages.size(); }
    /// The bytes of page index; throws ServiceFailure (500) when they cannot be read back.
    [[nodiscard]] QByteArray operator[](size_t index) const;

private:
    struct Extent {
        qint64 offset;
        qint64 length;
    };

    mutable QTemporaryFile m_file;
    std::vector<Extent> m_pages;
    qint64 m_end = 0;
};
