#pragma once

#include <QAccessible>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class InputHold;
class QQuickView;
class StartPictureItem;

/// @brief A returning user's window shows the last run's picture of its start
/// screen at once and hands over to the real screen once that is drawn
/// behind it; a window that had no picture keeps its start screen's for the
/// next run.
class StartPictureHandover : private QAccessible::ActivationObserver {
public:
    /// Shows view with picture in front. pictureShown runs once that frame
    /// is out: the moment to build the real screen. Until the screen is
    /// drawn, keys and clicks wait for it; then the picture goes and the
    /// screen's accessible elements are announced as they are now.
    StartPictureHandover(QQuickView& view, QImage picture, std::function<void()> pictureShown);
    ~StartPictureHandover() override;

    /// Once the start screen of view has been drawn, keeps it in file when it
    /// is the upload screen with no tour over it, which a returning user's
    /// next start shows. Its key is taken with the window's size as it is
    /// then: a window the desktop made smaller than asked for is found again
    /// only where it is given that size at once.
    static void keepStartScreen(QQuickView& view, QString supportDirectory, QString file);

private:
    void handOver();
    /// Until the screen is in place: an assistive tool that starts listening
    /// gets Qt Quick's types registered before it asks about an item.
    void accessibilityActiveChanged(bool active) override;
    void registerQuickTypes();

    QQuickView& m_view;
    StartPictureItem* m_item;
    std::unique_ptr<InputHold> m_hold;
    bool m_quickImported = false;
};
