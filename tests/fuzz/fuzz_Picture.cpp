// A picture upload (PNG, JPEG, TIFF): decoded under the pixel budget and read by OCR.
#include "FuzzInput.h"
#include "PictureTextReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".png"));
    readAsTheServiceDoes([&] { (void)PictureTextReader::read(path); });
    return 0;
}
