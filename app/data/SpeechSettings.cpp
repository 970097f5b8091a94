/*
 * Converts the read-aloud settings to and from compact JSON. Reading starts from the defaults and
 * overwrites a member only when its JSON type fits, so one unusable member does not cost the
 * other.
 */
#include "SpeechSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

SpeechSettings SpeechSettings::fromJson(const QByteArray& json)
{
    SpeechSettings settings;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return settings;
    const QJsonObject object = doc.object();
    const QJsonValue speed = object.value(QStringLiteral("words_per_minute"));
    // Rounded, then clamped: 172.6 gives 173, 20 gives 80 and 1000 gives 400.
    if (speed.isDouble())
        settings.wordsPerMinute = std::clamp(int(std::lround(speed.toDouble())), kSlowest, kFastest);
    const QJsonValue ruler = object.value(QStringLiteral("reading_ruler"));
    if (ruler.isBool())
        settings.readingRuler = ruler.toBool();
    return settings;
}

QByteArray SpeechSettings::toJson() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("words_per_minute"), wordsPerMinute},
                                     {QStringLiteral("reading_ruler"), readingRuler}})
        .toJson(QJsonDocument::Compact);
}
