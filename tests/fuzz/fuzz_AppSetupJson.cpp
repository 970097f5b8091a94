// setup.json, the one file the app reads before its first frame, read through
// SetupRecord from a real file.
#include "FuzzInput.h"
#include "SetupRecord.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput::start();
    static QTemporaryDir directory;
    QFile file(directory.filePath(QString::fromLatin1(SetupRecord::kFileName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    (void)QCoro::waitFor(SetupRecord(directory.path()).isComplete());
    return 0;
}
