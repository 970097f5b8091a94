#include "FontLibrary.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QtConcurrent>

int FontLibrary::load()
{
    // A function-local static: a second caller waits for the first one's registration.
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

QFuture<int> FontLibrary::loadAhead()
{
    static const QFuture<int> registering = QtConcurrent::run(&FontLibrary::load);
    return registering;
}
