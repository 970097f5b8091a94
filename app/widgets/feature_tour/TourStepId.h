#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// @brief The four stops of the feature tour, in no particular order.
enum class TourStepId { newArc, dropzone, library, settings };

/// The id's name as written in QML and in diagnostic labels ("newArc", "dropzone", ...).
[[nodiscard]] inline QString tourStepName(TourStepId id)
{
    switch (id) {
    case TourStepId::newArc:
        return QStringLiteral("newArc");
    case TourStepId::dropzone:
        return QStringLiteral("dropzone");
    case TourStepId::library:
        return QStringLiteral("library");
    case TourStepId::settings:
        return QStringLiteral("settings");
    }
    return {};
}

/// The id with that name, or nothing for an unknown name.
[[nodiscard]] inline std::optional<TourStepId> tourStepFromName(QStringView name)
{
    constexpr std::array all{TourStepId::newArc, TourStepId::dropzone, TourStepId::library, TourStepId::settings};
    for (const TourStepId id : all) {
        if (tourStepName(id) == name)
            return id;
    }
    return std::nullopt;
}
