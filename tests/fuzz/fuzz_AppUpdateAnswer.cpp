// The update service's answer: its JSON and the versions in it, judged against
// this version; a verdict is an address, nothing, or an error, never two.
#include "FuzzInput.h"
#include "UpdateCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = FuzzInput::bytes(data, size);
    const auto verdict = UpdateCheck::judge(input, QStringLiteral("1.0.0"));
    if (verdict.address && !verdict.error.isEmpty())
        std::abort();
    return 0;
}
