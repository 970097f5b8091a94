#pragma once

#include <QQmlNetworkAccessManagerFactory>

/// @brief Gives a QML engine PreviewNetworkAccess for all it loads over the
/// network (the screens' preview images), bound to the conversion service's
/// address at each request.
class PreviewNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    /// The factory shared by every engine of the process (an engine does not own its factory).
    static PreviewNetworkFactory& instance();
};
