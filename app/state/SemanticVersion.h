#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

/// @brief A version such as 1.4.0-beta.2+7: three numbers, an optional
/// pre-release part and an optional build part.
///
/// Ordering follows semantic versioning for the numbers and the pre-release
/// part, with one difference: a build part counts as higher than none, so an
/// update that only bumps its build is still offered.
class SemanticVersion {
public:
    /// The version written in text, or nothing when it does not match the
    /// pattern exactly or a number does not fit a 64-bit signed integer.
    [[nodiscard]] static std::optional<SemanticVersion> parse(const QString& text);

    [[nodiscard]] qint64 major() const { return m_major; }
    [[nodiscard]] qint64 minor() const { return m_minor; }
    [[nodiscard]] qint64 patch() const { return m_patch; }
    [[nodiscard]] const QStringList& preRelease() const { return m_preRelease; }
    [[nodiscard]] const QStringList& build() const { return m_build; }

    [[nodiscard]] std::strong_ordering operator<=>(const SemanticVersion& other) const;
    [[nodiscard]] bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

private:
    SemanticVersion() = default;

    qint64 m_major = 0;
    qint64 m_minor = 0;
    qint64 m_patch = 0;
    QStringList m_preRelease;
    QStringList m_build;
};
