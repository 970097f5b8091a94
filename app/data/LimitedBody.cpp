#include "LimitedBody.h"

#include <QNetworkReply>

LimitedBody::LimitedBody(qint64 limit)
    : m_limit(limit)
{
}

void LimitedBody::collect(QNetworkReply* reply)
{
    // The reply buffers no more than one read ahead of us.
    reply->setReadBufferSize(64 * 1024);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { take(reply); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { take(reply); });
    // Started late (from a finished reply's own signal), it takes what is there now.
    take(reply);
}

void LimitedBody::take(QNetworkReply* reply)
{
    if (m_exceeded)
        return;
    const QByteArray chunk = reply->readAll();
    if (m_bytes.size() + chunk.size() > m_limit) {
        m_exceeded = true;
        m_bytes.clear();
        reply->abort();
        return;
    }
    m_bytes.append(chunk);
}
