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

// The sliders are continuous: step 0.

SettingRange ReadingSettingsRanges::arcRadius()
{
    return {ReadingSettings::kMinArcRadius, ReadingSettings::kMaxArcRadius, 0.0,
            ReadingSettings::defaults().arcRadius()};
}

SettingRange ReadingSettingsRanges::fontSize()
{
    return {ReadingSettings::kMinFontSize, ReadingSettings::kMaxFontSize, 0.0, ReadingSettings::defaults().fontSize()};
}

SettingRange ReadingSettingsRanges::lineSpacing()
{
    return {ReadingSettings::kMinLineSpacing, ReadingSettings::kMaxLineSpacing, 0.0,
            ReadingSettings::defaults().lineSpacing()};
}

SettingRange ReadingSettingsRanges::pageWidth()
{
    return {ReadingSettings::kMinPageWidth, ReadingSettings::kMaxPageWidth, 0.0,
            ReadingSettings::defaults().pageWidth()};
}
