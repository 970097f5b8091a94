#include "SemanticVersion.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression& versionPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\A(\d+)\.(\d+)\.(\d+)(-([0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*))?(\+([0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*))?\z)"));
    return pattern;
}

bool isNumeric(const QString& identifier)
{
    return std::all_of(identifier.cbegin(), identifier.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Numeric identifiers of any length compare by value: without leading zeros,
// the longer one is larger, and equal lengths compare digit by digit.
std::strong_ordering compareNumeric(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    const int c = a.compare(b);
    return c <=> 0;
}

std::strong_ordering compareIdentifier(const QString& a, const QString& b)
{
    const bool na = isNumeric(a);
    const bool nb = isNumeric(b);
    if (na && nb)
        return compareNumeric(a, b);
    if (na)
        return std::strong_ordering::less;
    if (nb)
        return std::strong_ordering::greater;
    // Character codes, so "RC" < "beta" and "beta10" < "beta2".
    return QString::compare(a, b, Qt::CaseSensitive) <=> 0;
}

// Position by position up to the longer list; a list that has run out is lower.
std::strong_ordering compareLists(const QStringList& a, const QStringList& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= a.size())
            return std::strong_ordering::less;
        if (i >= b.size())
            return std::strong_ordering::greater;
        if (const auto c = compareIdentifier(a[i], b[i]); c != 0)
            return c;
    }
    return std::strong_ordering::equal;
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text)
{
    const QRegularExpressionMatch match = versionPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    SemanticVersion version;
    bool ok = false;
    version.m_major = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    version.m_minor = match.captured(2).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    version.m_patch = match.captured(3).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (match.hasCaptured(5))
        version.m_preRelease = match.captured(5).split(u'.');
    if (match.hasCaptured(8))
        version.m_build = match.captured(8).split(u'.');
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const
{
    if (const auto c = m_major <=> other.m_major; c != 0)
        return c;
    if (const auto c = m_minor <=> other.m_minor; c != 0)
        return c;
    if (const auto c = m_patch <=> other.m_patch; c != 0)
        return c;

    // No pre-release part is higher than any pre-release part.
    if (m_preRelease.isEmpty() != other.m_preRelease.isEmpty())
        return m_preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto c = compareLists(m_preRelease, other.m_preRelease); c != 0)
        return c;

    // Unlike plain semantic versioning, a build part counts: none is lower than any.
    if (m_build.isEmpty() != other.m_build.isEmpty())
        return m_build.isEmpty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compareLists(m_build, other.m_build);
}
