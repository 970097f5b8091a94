#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

/// @brief A conversion that cannot go on: the HTTP status to answer with and
/// a message in plain words for the person who sent the file.
class ServiceFailure : public std::exception {
public:
    ServiceFailure(int status, QString message) : m_status(status), m_message(std::move(message)) {}

    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return "conversion failed"; }

    /// The JSON body of an error answer: {"errors":["..."]}.
    [[nodiscard]] static QByteArray errorsJson(const QStringList& messages);

private:
    int m_status;
    QString m_message;
};
