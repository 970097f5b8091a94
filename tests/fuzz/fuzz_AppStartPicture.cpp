// The start picture the host maps from its cache folder before its first
// frame, read through StartPicture from a real file and every pixel touched.
#include "FuzzInput.h"
#include "StartPicture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput::start();
    const QString file = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral("picture"));
    const std::optional<QImage> picture = StartPicture::read(file, "4x3@1|fuzz");
    if (!picture)
        return 0;
    quint32 sum = 0;
    for (int y = 0; y < picture->height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture->constScanLine(y));
        for (int x = 0; x < picture->width(); ++x)
            sum += row[x];
    }
    // Kept from being optimised away.
    if (sum == 0x5eed5eedU && picture->width() < 0)
        std::abort();
    return 0;
}
