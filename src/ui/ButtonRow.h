#pragma once

#include <QList>
#include <QWidget>

// The window's buttons side by side, each at least as wide as its words: when
// the room is too narrow for all of them on one line, the last ones go on to
// a line below, as words of a sentence do, rather than widen the window. The
// buttons that may grow share what room a line has left. Main thread.
class ButtonRow : public QWidget {
    Q_OBJECT

public:
    explicit ButtonRow(int spacing, QWidget* parent = nullptr);

    // Puts `button` (a child of this row) after the others.
    void add(QWidget* button);
    // How many lines the shown buttons take at `width` pixels.
    int lineCount(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The shown buttons, line by line, at `width`.
    QList<QList<QWidget*>> lines(int width) const;
    void place();
    // Asks the layout for the height the lines need at the current width.
    void fitHeight();

    int spacing_;
    QList<QWidget*> buttons_;
};
