#pragma once

#include <QAbstractButton>

#include <functional>

// The recordings-folder button: the "folder" symbol centred in a 44 x 44
// rounded square, without any button decoration; the whole square is clickable.
class FolderButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FolderButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> action_;
};
