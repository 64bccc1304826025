#pragma once

#include "ui/ViewLook.h"

#include <QWidget>

// The header's state pill: a coloured dot and a short text on a lightly tinted capsule.
class StatusPill : public QWidget {
    Q_OBJECT

public:
    explicit StatusPill(QWidget* parent = nullptr);

    void setLook(const PillLook& look);
    const PillLook& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PillLook look_;
};
