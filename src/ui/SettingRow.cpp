/*
 * Builds a fixed-height row from an optional symbol, a title and a borderless button that opens a
 * menu. The constructor creates the widgets, then applies the first value and enabled state
 * through the same setters that callers use later. Nothing here reacts to a chosen entry, so the
 * shown value changes only through setValue.
 */
#include "ui/SettingRow.h"

#include "ui/LiteralText.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {
constexpr int kHeight = 40;
constexpr int kPadX = 12;
constexpr int kSpacing = 10;
constexpr int kIconBoxWidth = 20;
constexpr int kIconPixels = 13;
constexpr int kFontPixels = 13;
constexpr int kMinGap = 12;
constexpr int kMenuMaxWidth = 230;
constexpr int kMenuIndicatorAllowance = 28; // the arrow and the button's own margins
} // namespace

SettingRow::SettingRow(QString icon, QString title, QString value, bool enabled, Items items, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), title_(std::move(title)), items_(std::move(items))
{
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, 0, kPadX, 0);
    row->setSpacing(kSpacing);

    // Without a symbol the title starts the row (the Preferences window's rows).
    if (!icon_.isEmpty()) {
        auto* symbol = new QLabel(this);
        symbol->setFixedWidth(kIconBoxWidth);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setPixmap(
            Symbols::pixmap(icon_, kIconPixels, Style::color(Tone::secondary, palette()), devicePixelRatioF()));
        row->addWidget(symbol);
    }

    auto* label = new QLabel(title_, this);
    label->setFont(Style::font(kFontPixels));
    row->addWidget(label);

    row->addSpacerItem(new QSpacerItem(kMinGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    button_ = new QToolButton(this);
    button_->setAutoRaise(true); // borderless
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setFont(Style::font(kFontPixels));
    button_->setMaximumWidth(kMenuMaxWidth);
    menu_ = new QMenu(button_);
    button_->setMenu(menu_);
    // Clearing first keeps entries from piling up from one opening to the next; without an items
    // function the menu stays empty.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->clear();
        if (items_)
            items_(menu_);
    });
    row->addWidget(button_, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Both setters use the button, and setValue measures with its font metrics, so they run after
    // the button has been created and given its font.
    setValue(value);
    setMenuEnabled(enabled);
}

void SettingRow::setValue(const QString& value)
{
    // value_ starts empty, so comparing values alone would skip the constructor's call for an
    // empty value.
    if (value == value_ && !shownValue_.isEmpty())
        return;
    value_ = value;
    QString line = value;
    line.replace('\n', ' ');
    // The text gets 230 - 28 = 202 pixels; a wider line loses its middle, while the tooltip is
    // made from the full value.
    shownValue_ = button_->fontMetrics().elidedText(line, Qt::ElideMiddle, kMenuMaxWidth - kMenuIndicatorAllowance);
    button_->setText(LiteralText::forMnemonics(shownValue_));
    button_->setToolTip(LiteralText::forToolTip(value));
}

void SettingRow::setMenuEnabled(bool enabled)
{
    button_->setEnabled(enabled);
}

bool SettingRow::menuEnabled() const
{
    return button_->isEnabled();
}
