#pragma once

#include <QWidget>

// One line of text that gives way to its neighbours: when it does not fit, the
// middle is left out ("Saved Mervane 2025…(1:05)"). Drawn in the secondary style.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return text_; }
    // What is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
