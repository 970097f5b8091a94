// The reading settings sent with an upload: one field a line, "name=value".
#include "ArcSettings.h"
#include "FuzzInput.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::map<std::string, std::string> fields;
    for (const QByteArray& line : FuzzInput::bytes(data, size).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            fields[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
    }
    const auto parsed = ArcSettings::fromFields(fields);
    // Settings taken must be ones the typesetter can use: finite and positive.
    if (parsed.settings) {
        for (const double value : {parsed.settings->fontSize, parsed.settings->arcRadius, parsed.settings->lineSpacing,
                                   parsed.settings->pageWidth}) {
            if (!std::isfinite(value) || value <= 0)
                std::abort();
        }
    } else if (parsed.errors.isEmpty()) {
        std::abort();
    }
    return 0;
}
