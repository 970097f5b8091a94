#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

/// @brief The start screen as the last run drew it, kept in the cache folder:
/// a returning user's window shows it while the QML engine builds the real
/// screen behind it.
///
/// The file holds the raw pixels after a small header, so reading it is a
/// mapping of the file and no decoding. The picture stands only for the run
/// that drew it under the same key (see key()); any other run finds nothing.
class StartPicture {
public:
    /// What the start screen's look depends on: the window's size in device
    /// pixels and its ratio, the build of programFile and of the App library,
    /// Qt's version, the platform and renderer, the support folder's set-up
    /// and tour records and fontconfig's caches (their size and last change).
    [[nodiscard]] static QByteArray key(QSize pixelSize, qreal devicePixelRatio, const QString& supportDirectory,
                                        const QString& programFile);

    /// The picture in file drawn under key; nothing when the file is missing,
    /// damaged or was drawn under another key. The image maps the file.
    [[nodiscard]] static std::optional<QImage> read(const QString& file, const QByteArray& key);

    /// Replaces file with image under key, never leaving half a file; false when it could not be written.
    static bool write(const QString& file, const QByteArray& key, const QImage& image);

    /// start-picture in the application's cache folder.
    [[nodiscard]] static QString defaultFile();
};
