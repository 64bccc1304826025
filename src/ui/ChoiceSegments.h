#pragma once

#include <QStringList>
#include <QWidget>

// A row of a few labelled segments of which one is chosen, drawn as one
// rounded capsule with the chosen segment filled in the accent colour. A
// click on a segment (or the arrow keys) chooses it and reports it.
class ChoiceSegments : public QWidget {
    Q_OBJECT

public:
    explicit ChoiceSegments(QStringList labels, QWidget* parent = nullptr);

    int chosen() const { return chosen_; }
    // Shows `index` as chosen without reporting it.
    void setChosen(int index);
    const QStringList& labels() const { return labels_; }
    // Where segment `index` is drawn, in this widget's coordinates.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int segmentWidth() const;
    void pick(int index);

    QStringList labels_;
    int chosen_ = 0;
    bool ringShown_ = false; // the keyboard brought the focus here
};
