#include "FeatureTourRepository.h"

#include "Background.h"
#include "SupportDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

FeatureTourRepository::FeatureTourRepository(QString file)
    : m_file(std::move(file))
{
}

FeatureTourRepository& FeatureTourRepository::instance()
{
    static FeatureTourRepository repository;
    return repository;
}

bool FeatureTourRepository::seenIn(const QByteArray& content)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    return doc.object().value(QStringLiteral("seen")) == QJsonValue(true);
}

QCoro::Task<bool> FeatureTourRepository::hasSeen() const
{
    auto job = [file = m_file] {
        // The support directory is looked up here, off the UI thread, because it may create folders.
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return false;
        return seenIn(f.readAll());
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<bool> FeatureTourRepository::markSeen() const
{
    auto job = [file = m_file] {
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(R"({"seen":true})");
        return f.commit();
    };
    co_return co_await runInBackground(std::move(job));
}
