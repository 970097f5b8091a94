#include "FontLibrary.h"

#include <QDirIterator>
#include <QFontDatabase>

int FontLibrary::load()
{
    static const int loaded = [] {
        int count = 0;
        QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            if (QFontDatabase::addApplicationFont(it.next()) >= 0)
                ++count;
        }
        return count;
    }();
    return loaded;
}
