/*
 * Turns the two enums into their stored names and back, with one table per enum that both
 * directions search, so each name written reads back as the same member.
 */
#include "Conversion.h"

#include <array>
#include <utility>

namespace {
// A new member needs a row here and a larger array size; without a row its name comes out as a
// null string.
constexpr std::array<std::pair<SourceType, const char*>, 6> kSourceTypes{{
    {SourceType::pdf, "pdf"},
    {SourceType::word, "word"},
    {SourceType::text, "text"},
    {SourceType::image, "image"},
    {SourceType::pasted, "pasted"},
    {SourceType::ebook, "ebook"},
}};

constexpr std::array<std::pair<ConversionStatus, const char*>, 3> kStatuses{{
    {ConversionStatus::processing, "processing"},
    {ConversionStatus::ready, "ready"},
    {ConversionStatus::failed, "failed"},
}};

template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value)
{
    for (const auto& [member, name] : table) {
        if (member == value)
            return QString::fromLatin1(name);
    }
    return {};
}

// Compares exactly, case included: "ebook" is found at the sixth row, while "PDF" or an empty
// string matches none and gives nothing.
template <typename Enum, std::size_t N>
std::optional<Enum> memberNamed(const std::array<std::pair<Enum, const char*>, N>& table, const QString& text)
{
    for (const auto& [member, name] : table) {
        if (text == QLatin1String(name))
            return member;
    }
    return std::nullopt;
}
} // namespace

QString sourceTypeName(SourceType type)
{
    return nameOf(kSourceTypes, type);
}

std::optional<SourceType> sourceTypeFromName(const QString& name)
{
    return memberNamed(kSourceTypes, name);
}

QString conversionStatusName(ConversionStatus status)
{
    return nameOf(kStatuses, status);
}

std::optional<ConversionStatus> conversionStatusFromName(const QString& name)
{
    return memberNamed(kStatuses, name);
}
