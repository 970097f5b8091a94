// The optional "languages" field of an upload, as the service reads it.
#include "FuzzInput.h"
#include "OcrLanguages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const OcrLanguages::Parsed parsed = OcrLanguages::parse(QString::fromUtf8(FuzzInput::bytes(data, size)));
    // Either an error, or only models the service ships, which is what tesseract is handed.
    if (parsed.models) {
        if (!parsed.error.isEmpty() || parsed.models->isEmpty())
            std::abort();
        for (const QString& code : parsed.models->split(QLatin1Char('+'))) {
            if (!OcrLanguages::shipped().contains(code))
                std::abort();
        }
    }
    return 0;
}
