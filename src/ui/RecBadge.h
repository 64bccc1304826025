#pragma once

#include <QWidget>

// The preview's "REC" badge: a red dot and the elapsed time in white on a dark capsule.
class RecBadge : public QWidget {
    Q_OBJECT

public:
    explicit RecBadge(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
