#pragma once

#include "ui/ViewLook.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QLabel;
class RecBadge;

// The live preview: the latest still fitted into a dark rounded card, or a
// placeholder saying why there is none; the REC badge and a red border while
// recording. It is the part of the window that grows with the window.
class PreviewCard : public QWidget {
    Q_OBJECT

public:
    explicit PreviewCard(QWidget* parent = nullptr);

    void setImage(const std::optional<QImage>& image);
    void setLook(const ViewLook& look);

    bool showsImage() const { return !pixmap_.isNull(); }
    // The placeholder's text and symbol, when one is shown.
    std::optional<PlaceholderLook> placeholder() const { return placeholder_; }
    // The badge's text, when it is shown.
    std::optional<QString> badgeText() const;
    const BorderLook& border() const { return border_; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
    qint64 imageKey_ = 0;
    std::optional<PlaceholderLook> placeholder_;
    BorderLook border_;
    QWidget* placeholderBox_ = nullptr;
    QLabel* placeholderSymbol_ = nullptr;
    QLabel* placeholderText_ = nullptr;
    RecBadge* badge_ = nullptr;
};
