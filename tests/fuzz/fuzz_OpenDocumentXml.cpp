// The XML parts of an .odt, whole, packed into a sound container:
// content.xml, then after a line "----" styles.xml.
#include "FuzzInput.h"
#include "OpenDocumentReader.h"
#include "PackagedDocuments.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 2);
    PackagedDocuments::Entries entries = PackagedDocuments::odtEntries({});
    for (auto& [name, bytes] : entries) {
        if (name == QLatin1String("content.xml"))
            bytes = parts[0];
    }
    entries.append({QStringLiteral("styles.xml"), parts[1]});
    const QString path = FuzzInput::file(PackagedDocuments::zip(entries, true), QStringLiteral(".odt"));
    readAsTheServiceDoes([&] { (void)OpenDocumentReader::read(path); });
    return 0;
}
