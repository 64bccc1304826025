#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

// A large coloured button: a symbol and a title in white on a rounded
// rectangle of `color`. Disabled, it does not react and is drawn at 45 %.
// It takes all the width it is given and at least 44 of height.
class BigButton : public QAbstractButton {
    Q_OBJECT

public:
    BigButton(QString title, QString symbol, QColor color, bool enabled, std::function<void()> action,
              QWidget* parent = nullptr);

    void setLook(const QString& title, const QString& symbol, const QColor& color, bool enabled);

    const QString& title() const { return title_; }
    const QString& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }
    // The title as drawn: whole when the button has its size hint's width,
    // else shortened at its end.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString symbol_;
    QColor color_;
    std::function<void()> action_;
};
