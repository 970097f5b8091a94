#pragma once

#include "ServiceLauncher.h"
#include "ServiceProcess.h"

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

/// A loopback port that was free a moment ago.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

/// The host's launcher of the real larkmoor-arcd on a free loopback port
/// (its address in url), started and answering; prepare ties it to what the
/// test needs before it starts. A busy machine's outgoing connections may
/// take the port before the service binds it: then another.
inline std::unique_ptr<ServiceLauncher> runningLauncher(const QString& dataDir, ServiceLauncher::Backoff backoff,
                                                        QUrl& url,
                                                        const std::function<void(ServiceLauncher&)>& prepare = {})
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort()));
        auto launcher = std::make_unique<ServiceLauncher>(url, ServiceProcess::program(), dataDir, backoff);
        if (prepare)
            prepare(*launcher);
        launcher->start();
        QTest::qWaitFor([&launcher] { return ServiceLauncher::isSettled(launcher->state()); }, 20'000);
        if (launcher->state() == ServiceLauncher::State::Running)
            return launcher;
    }
    return nullptr;
}
