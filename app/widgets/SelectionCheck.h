#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The round check of a book in select mode: a white circle with a
/// thin ring when unselected, an accent disc with a white check mark when selected.
class SelectionCheck : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief 0 for the unselected look, 1 for the selected one; animate it between.
    Q_PROPERTY(double amount READ amount WRITE setAmount NOTIFY amountChanged)

public:
    explicit SelectionCheck(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] double amount() const { return m_amount; }
    void setAmount(double amount);

signals:
    void amountChanged();

private:
    double m_amount = 0.0;
};
