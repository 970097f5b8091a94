#include "SettingValueFormat.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <cmath>

SettingValueFormat& SettingValueFormat::instance()
{
    static SettingValueFormat* format = new SettingValueFormat;
    return *format;
}

SettingValueFormat* SettingValueFormat::create(QQmlEngine*, QJSEngine*)
{
    SettingValueFormat* format = &instance();
    QJSEngine::setObjectOwnership(format, QJSEngine::CppOwnership);
    return format;
}

QString SettingValueFormat::whole(double value) const
{
    // std::round takes halves away from zero.
    return QString::number(static_cast<qint64>(std::round(value)));
}

QString SettingValueFormat::oneDecimal(double value) const
{
    // Fixed notation converts the exact binary value; scaling by ten first
    // would round 1.65 (1.6499999...) up to 16.5 and then to 1.7.
    return QString::number(value, 'f', 1);
}

QString SettingValueFormat::percent(double value) const
{
    return whole(value) + QLatin1Char('%');
}

QString SettingValueFormat::caption(double arcRadius, double fontSize, double lineSpacing, double pageWidth) const
{
    return QStringLiteral("radius %1 \u00B7 size %2 \u00B7 line %3 \u00B7 width %4")
        .arg(whole(arcRadius), whole(fontSize), oneDecimal(lineSpacing), percent(pageWidth));
}
