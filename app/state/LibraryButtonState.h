#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class LibraryRepository;

/// @brief The "My Library" button's state: marked from the first arc saved
/// while the button is shown until the user clicks it.
///
/// Listens to the library store's saved counter for as long as it lives, so
/// a button that is rebuilt begins plain.
class LibraryButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief True when a new arc was saved since the last click.
    Q_PROPERTY(bool marked READ marked NOTIFY markedChanged)

public:
    /// Listens to the shared library store.
    explicit LibraryButtonState(QObject* parent = nullptr);
    LibraryButtonState(LibraryRepository& repository, QObject* parent = nullptr);

    [[nodiscard]] bool marked() const { return m_marked; }

    /// @brief The click: clears the mark, then opens the library screen.
    Q_INVOKABLE void open();

signals:
    void markedChanged();
    /// The icon should play its new-arc animation from the start (never with reduced motion).
    void iconAnimationRequested();

private:
    void arcSaved();

    bool m_marked = false;
};
