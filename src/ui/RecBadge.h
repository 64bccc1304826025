#pragma once

#include "ui/Style.h"

#include <QWidget>

// The preview's "REC" badge: a dot (red, or orange while paused) and the
// elapsed time in white on a dark capsule.
class RecBadge : public QWidget {
    Q_OBJECT

public:
    explicit RecBadge(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setDotTone(Tone tone);
    Tone dotTone() const { return dotTone_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Tone dotTone_ = Tone::red;
};
