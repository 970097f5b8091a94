/*
 * Builds the tour's steps as a list the caller owns. The order matters, because FeatureTour keeps
 * it and the tooltip's step number is taken from the position in it.
 */
#include "DefaultTourSteps.h"

std::vector<std::unique_ptr<FeatureTourStep>> defaultTourSteps()
{
    // Filled by push_back because an initializer list would have to copy the move-only
    // unique_ptrs.
    std::vector<std::unique_ptr<FeatureTourStep>> steps;
    steps.push_back(std::make_unique<FeatureTourStep>(
        TourStepId::newArc, QStringLiteral("Turn anything into an arc"),
        QStringLiteral("Bring a PDF, Word doc, or image. Larkmoor reshapes the words along gentle curves that are "
                       "easier to follow."),
        TooltipSide::bottom, TourShape::roundedRect(14), QMarginsF(14, 10, 14, 10)));
    steps.push_back(std::make_unique<FeatureTourStep>(
        TourStepId::dropzone, QStringLiteral("Drop your document here"),
        QStringLiteral("Drag a file in, or click to browse. Your arc is ready in seconds."), TooltipSide::top,
        TourShape::roundedRect(20), QMarginsF(0, 0, 0, 0)));
    // With no margins given, the highlight gets kDefaultPadding, 8 on each side; the drop zone
    // above passes explicit zeros instead.
    steps.push_back(std::make_unique<FeatureTourStep>(
        TourStepId::library, QStringLiteral("Saved to My Library"),
        QStringLiteral("Every arc is saved here automatically. Come back any time to reopen or print it."),
        TooltipSide::top, TourShape::roundedRect(12)));
    steps.push_back(std::make_unique<FeatureTourStep>(
        TourStepId::settings, QStringLiteral("Make it yours"),
        QStringLiteral("Tune arc height, text size, spacing, and font until reading feels comfortable."),
        TooltipSide::bottom, TourShape::circle(), QMarginsF(4, 4, 4, 4)));
    return steps;
}
