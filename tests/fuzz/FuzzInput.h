#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

/// What every harness needs around the code it feeds: Qt's application
/// object, the input as bytes, in parts or as a file.
namespace FuzzInput {
/// Makes the application object once (a QGuiApplication on the offscreen
/// platform when gui, for code that draws or loads fonts).
void start(bool gui = false);
QByteArray bytes(const std::uint8_t* data, std::size_t size);
/// The input cut at each line "----": one harness feeds several parts of a
/// document at once; missing parts are empty.
QList<QByteArray> parts(const QByteArray& input, int count);
/// The input written to this process's own file with that suffix, rewritten
/// for each input; the readers under test take paths, as in the service.
QString file(const QByteArray& input, const QString& suffix);
}
