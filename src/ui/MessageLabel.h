#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// The window's message, every word of it: it takes as many lines as the room
// beside its neighbours needs. Lines break between words, and inside one (a
// long file path) only where that word alone is wider than the room; each line
// feed of the text starts a line. Its least height follows its width, so the
// window grows rather than cut a line. Drawn in the secondary style.
class MessageLabel : public QWidget {
    Q_OBJECT

public:
    explicit MessageLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return text_; }
    // The lines drawn at `width` pixels, the current width when none.
    QStringList shownLines(std::optional<int> width = std::nullopt) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Asks the layout for the height the lines need at the current width.
    void fitHeight();

    QString text_;
};
