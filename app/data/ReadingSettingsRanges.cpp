#include "ReadingSettingsRanges.h"

#include "ReadingSettings.h"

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

SettingRange ReadingSettingsRanges::arcRadius()
{
    return {ReadingSettings::kMinArcRadius, ReadingSettings::kMaxArcRadius,
            ReadingSettings::defaults().arcRadius(), 5.0, 50.0, 0};
}

SettingRange ReadingSettingsRanges::fontSize()
{
    return {ReadingSettings::kMinFontSize, ReadingSettings::kMaxFontSize, ReadingSettings::defaults().fontSize(),
            1.0, 2.0, 0};
}

SettingRange ReadingSettingsRanges::lineSpacing()
{
    return {ReadingSettings::kMinLineSpacing, ReadingSettings::kMaxLineSpacing,
            ReadingSettings::defaults().lineSpacing(), 0.1, 0.5, 1};
}

SettingRange ReadingSettingsRanges::pageWidth()
{
    return {ReadingSettings::kMinPageWidth, ReadingSettings::kMaxPageWidth,
            ReadingSettings::defaults().pageWidth(), 1.0, 10.0, 0};
}
