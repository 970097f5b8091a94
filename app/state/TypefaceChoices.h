#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The reading typefaces the settings screen offers, in ReadingFont's
/// order, and how the arrow keys move between them.
class TypefaceChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief The family name of each typeface, in ReadingFont's order; each
    /// option is labelled with its name and drawn in that family.
    Q_PROPERTY(QStringList families READ families CONSTANT)

public:
    static TypefaceChoices* create(QQmlEngine*, QJSEngine*);
    static TypefaceChoices& instance();

    [[nodiscard]] QStringList families() const;

    /// @brief The option step places after index (before it when step is
    /// negative), wrapping round at both ends as a radio group does.
    Q_INVOKABLE int neighbour(int index, int step) const;

private:
    TypefaceChoices() = default;
};
