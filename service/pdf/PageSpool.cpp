/*
 * Appends pages to one temporary file and finds them again by offset and length.
 */
#include "PageSpool.h"

#include "ServiceFailure.h"

namespace {

ServiceFailure spoolFailure()
{
    return ServiceFailure(500, QStringLiteral("The service could not store the arced PDF. Please try again."));
}

} // namespace

void PageSpool::push_back(const QByteArray& page)
{
    if (!m_file.isOpen() && !m_file.open())
        throw spoolFailure();
    // Reading moves the file position, so seek first. m_end grows only after a full write, so the
    // next page overwrites a failed one.
    if (!m_file.seek(m_end) || m_file.write(page) != page.size())
        throw spoolFailure();
    m_pages.push_back({m_end, page.size()});
    m_end += page.size();
}

QByteArray PageSpool::operator[](size_t index) const
{
    const Extent& extent = m_pages.at(index);
    // An empty page needs no read.
    if (extent.length == 0)
        return {};
    if (!m_file.seek(extent.offset))
        throw spoolFailure();
    QByteArray page = m_file.read(extent.length);
    if (page.size() != extent.length)
        throw spoolFailure();
    return page;
}
