#pragma once

// Helpers shared by the screen tests of the upload side.

#include "AppHarness.h"
#include "ItemSearch.h"
#include "ScriptedHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

namespace screens {

/// The first item below (or at) item with this objectName.
inline QQuickItem* findIn(QQuickItem* item, const QString& objectName)
{
    return findItem(item, objectName);
}

/// The two window sizes every screen is checked at: the smallest and a common laptop's.
inline void addWindowSizes()
{
    QTest::addColumn<QSize>("window");
    QTest::addRow("900 x 736") << QSize(900, 736);
    QTest::addRow("1440 x 900") << QSize(1440, 900);
}

/// A small page picture, as the conversion service's previews are.
inline QByteArray previewPng(const QColor& ink = QColor(0x21, 0x1C, 0x20))
{
    QImage image(180, 236, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 9; ++i) {
            const double y = 30 + i * 22;
            painter.drawArc(QRectF(20, y, 140, 24), 30 * 16, 120 * 16);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A server whose every answer is the preview picture.
inline ScriptedResponse pngResponse()
{
    return ScriptedResponse{200, "OK", {{"Content-Type", "image/png"}}, previewPng(), 0, 0, false};
}

/// How many requests server received for path (the update check asks the service too).
inline int requestsFor(const ScriptedHttpServer& server, const QByteArray& path)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

/// Makes url the app's conversion service (LARKMOOR_SERVICE_URL) while it
/// lives; only that service's preview addresses are loaded.
class ServiceAddress {
public:
    explicit ServiceAddress(const QUrl& url)
        : m_had(qEnvironmentVariableIsSet("LARKMOOR_SERVICE_URL"))
        , m_before(qgetenv("LARKMOOR_SERVICE_URL"))
    {
        qputenv("LARKMOOR_SERVICE_URL", url.toString().toUtf8());
    }
    ~ServiceAddress()
    {
        if (m_had)
            qputenv("LARKMOOR_SERVICE_URL", m_before);
        else
            qunsetenv("LARKMOOR_SERVICE_URL");
    }
    ServiceAddress(const ServiceAddress&) = delete;
    ServiceAddress& operator=(const ServiceAddress&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

/// True once screen is on top of the stack and no transition runs: the
/// stack ignores clicks while it moves screens.
inline bool settledOn(const AppHarness& app, const QString& screen)
{
    QQuickItem* stack = app.find(QStringLiteral("navigationStack"));
    QQuickItem* current = app.currentScreen();
    return stack && current && current->objectName() == screen && !stack->property("busy").toBool();
}

} // namespace screens
