#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The drop zone's words: its title and subtitle for the empty and the
/// split layout, at rest and while files are dragged over it, and the label
/// that counts the cards shown.
class DropzoneTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DropzoneTexts* create(QQmlEngine*, QJSEngine*);
    static DropzoneTexts& instance();

    /// @brief The title; split is true once the queue holds files.
    Q_INVOKABLE static QString title(bool split, bool dragging);
    /// @brief The line under the title.
    Q_INVOKABLE static QString subtitle(bool split, bool dragging);
    /// @brief "ADDED · 1 FILE", "ADDED · 3 FILES": the number of cards shown.
    Q_INVOKABLE static QString countLabel(int shown);

private:
    DropzoneTexts() = default;
};
