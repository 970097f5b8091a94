#pragma once

#include "ReadingFont.h"
#include "ReadingRules.h"
#include "ServiceRoutes.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QString>

/// For the benchmarks: a memory figure of a running process as /proc
/// reports it, in MB; field "VmRSS" (resident now) or "VmHWM" (peak resident).
inline double processMemoryMb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QRegularExpression line(QStringLiteral(R"(%1:\s+(\d+) kB)").arg(QLatin1String(field)));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

/// Uploads the file at path as name to the service on port, with the
/// app's default reading settings.
inline QNetworkReply* upload(QNetworkAccessManager& network, int port, const QString& path, const QString& name)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QList<QPair<QByteArray, QByteArray>> fields;
    for (const NumericSetting& setting : ReadingRules::numericFields)
        fields.append({setting.name, QByteArray::number(setting.defaultValue, 'f', 1)});
    fields.append({ReadingRules::kFontField, apiValue(ReadingFont::sans).toLatin1()});
    for (const auto& [key, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + key + "\"");
        part.setBody(value);
        multipart->append(part);
    }
    auto* file = new QFile(path, multipart);
    file->open(QIODevice::ReadOnly);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"" + QByteArray(ReadingRules::kFileField) + "\"; filename=\"" + name.toUtf8() + "\"");
    part.setBodyDevice(file);
    multipart->append(part);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(ServiceRoutes::kDocuments))));
    request.setTransferTimeout(600'000);
    QNetworkReply* reply = network.post(request, multipart);
    multipart->setParent(reply);
    return reply;
}
