// feature_tour.json: whether the tour has been seen.
#include "FeatureTourRepository.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)FeatureTourRepository::seenIn(FuzzInput::bytes(data, size));
    return 0;
}
