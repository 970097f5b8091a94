/*
 * Loads the reading screen's library from the folder of the binary that contains this code, and
 * reports success at once when it is already loaded.
 */
#include "ReadingLibrary.h"

#include "NativeServices.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

bool ReadingLibrary::load()
{
    static QLibrary* library = nullptr;
    // A failed attempt leaves isLoaded() false, so the next call tries again.
    if (library && library->isLoaded())
        return true;
    // The library lies beside this one, wherever that was installed.
    Dl_info self{};
    // The address of a function in this library leads dladdr to the file it was loaded from.
    if (dladdr(reinterpret_cast<void*>(&ReadingLibrary::load), &self) == 0 || !self.dli_fname) {
        qCWarning(lcPlatform) << "cannot find where the App library lies";
        return false;
    }
    const QString folder = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath();
    library = new QLibrary(folder + QStringLiteral("/liblarkmoor-zivo-reading.so"));
    if (!library->load()) {
        qCWarning(lcPlatform) << "cannot load the reading screen:" << library->errorString();
        return false;
    }
    return true;
}
