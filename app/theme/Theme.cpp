#include "Theme.h"

#include <QJSEngine>
#include <QQmlEngine>

Theme& Theme::instance()
{
    static Theme* theme = new Theme;
    return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*)
{
    Theme* theme = &instance();
    // The engine must not delete the process-wide instance.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}
