#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

// A labelled row whose value opens a menu: symbol (none for ""), title, a
// flexible space and a borderless menu button showing the value. The menu's
// entries are made by `items` each time it opens, so they always show the
// current choices.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    using Items = std::function<void(QMenu*)>;

    SettingRow(QString icon, QString title, QString value, bool enabled, Items items, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setMenuEnabled(bool enabled);

    const QString& icon() const { return icon_; }
    const QString& title() const { return title_; }
    const QString& value() const { return value_; }
    bool menuEnabled() const;
    // What the menu button shows: the value on one line, shortened in the middle.
    const QString& shownValue() const { return shownValue_; }
    // The menu; filled by `items` when it is about to open.
    QMenu* menu() const { return menu_; }

private:
    QString icon_;
    QString title_;
    QString value_;
    QString shownValue_;
    Items items_;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};
