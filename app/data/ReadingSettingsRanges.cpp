#include "ReadingSettingsRanges.h"

#include "ReadingRules.h"

#include <QJSEngine>
#include <QQmlEngine>

ReadingSettingsRanges& ReadingSettingsRanges::instance()
{
    static ReadingSettingsRanges* ranges = new ReadingSettingsRanges;
    return *ranges;
}

ReadingSettingsRanges* ReadingSettingsRanges::create(QQmlEngine*, QJSEngine*)
{
    ReadingSettingsRanges* ranges = &instance();
    // The engine must not delete the process-wide instance.
    QJSEngine::setObjectOwnership(ranges, QJSEngine::CppOwnership);
    return ranges;
}

// The pointer moves the sliders continuously; the keyboard by steps the
// shown value can tell apart.

namespace {

SettingRange rangeOf(const NumericSetting& setting, double keyStep, double pageStep, int decimals)
{
    return {setting.minimum, setting.maximum, setting.defaultValue, keyStep, pageStep, decimals};
}

} // namespace

SettingRange ReadingSettingsRanges::arcRadius()
{
    return rangeOf(ReadingRules::arcRadius, 5.0, 50.0, 0);
}

SettingRange ReadingSettingsRanges::fontSize()
{
    return rangeOf(ReadingRules::fontSize, 1.0, 2.0, 0);
}

SettingRange ReadingSettingsRanges::lineSpacing()
{
    return rangeOf(ReadingRules::lineSpacing, 0.1, 0.5, 1);
}

SettingRange ReadingSettingsRanges::pageWidth()
{
    return rangeOf(ReadingRules::pageWidth, 1.0, 10.0, 0);
}
