#pragma once

#include "FeatureTourStep.h"

#include <memory>
#include <vector>

/// The upload screen's tour: its header, the drop zone, the library button
/// and the title bar's settings button, in that order.
[[nodiscard]] std::vector<std::unique_ptr<FeatureTourStep>> defaultTourSteps();
