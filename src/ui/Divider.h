#pragma once

#include <QWidget>

// A thin separating line, indented from the leading edge.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(int indent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indent_;
};
