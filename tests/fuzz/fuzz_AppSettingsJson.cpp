// settings.json as the app reads it at start: decoded, then read as a record.
// A record read must write back to bytes that read as the same record.
#include "FuzzInput.h"
#include "ReadingSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(FuzzInput::bytes(data, size));
    const auto read = ReadingSettings::fromJson(document.object());
    if (!read)
        return 0;
    const auto again = ReadingSettings::fromJson(QJsonDocument::fromJson(read->toJsonBytes()).object());
    if (!again || !(*again == *read))
        std::abort();
    return 0;
}
