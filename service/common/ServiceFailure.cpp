/*
 * Wraps error messages as compact JSON; the serializer escapes quotes and line breaks in them.
 */
#include "ServiceFailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray ServiceFailure::errorsJson(const QStringList& messages)
{
    QJsonObject body;
    body.insert(QStringLiteral("errors"), QJsonArray::fromStringList(messages));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}
