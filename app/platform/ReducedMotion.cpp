/*
 * Keeps one reduced-motion flag for C++ and QML, and can fill it from the desktop by running
 * gsettings as a child process whose answer arrives later through signals.
 */
#include "ReducedMotion.h"

#include <QJSEngine>
#include <QProcess>
#include <QQmlEngine>
#include <QStandardPaths>

ReducedMotion& ReducedMotion::instance()
{
    static ReducedMotion* motion = new ReducedMotion;
    return *motion;
}

ReducedMotion* ReducedMotion::create(QQmlEngine*, QJSEngine*)
{
    ReducedMotion* motion = &instance();
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

void ReducedMotion::setEnabled(bool enabled)
{
    // Setting the same value again emits nothing, so bindings are not woken needlessly.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void ReducedMotion::queryDesktop()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        // The setting says whether animations are enabled, the opposite of this flag: "false"
        // turns reduced motion on. A failed run leaves the flag as it was.
        if (status == QProcess::NormalExit && code == 0)
            setEnabled(process->readAllStandardOutput().trimmed() == "false");
        process->deleteLater();
    });
    // A program that fails to start never emits finished(), so the process is released here too.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                               QStringLiteral("enable-animations")});
}
