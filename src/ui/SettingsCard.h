#pragma once

#include <QWidget>

// The rounded card behind the App, Input and Output rows.
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
