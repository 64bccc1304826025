#pragma once

#include "capture/SoundLevels.h"
#include "ui/PeakBallistics.h"
#include "ui/SettingsCard.h"
#include "ui/ViewLook.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// Two small live meters side by side on a card like the rows' while a take
// records: the recorded application's sound and the microphone, each a
// symbol, a name and a bar with a hold mark, read as they go into the movie.
// A timer on the main thread looks at the levels at the display's rate, 30
// times a second at most, and only while the meters are seen: never while
// hidden, minimised, paused or without a take, so then they cost nothing.
// While paused they stand empty and dimmed: nothing goes into the movie.
class LevelMeters : public SettingsCard {
    Q_OBJECT

public:
    // What the meters look at: the take's peaks since the last look, none
    // without a take.
    using Reader = std::function<std::optional<SoundLevels>()>;

    explicit LevelMeters(Reader read, QWidget* parent = nullptr);

    // Shown with a look, hidden without.
    void setLook(const std::optional<MetersLook>& look);

    enum class Meter { application, microphone };
    // What a meter shows instead of its bar, if anything.
    enum class Shows { level, muted, notRecorded };
    // Where a meter draws: its symbol, its name and its bar (or the words
    // that stand for it), in the widget's coordinates.
    struct Parts {
        QRect symbol;
        QRect name;
        QRect bar;
    };
    Parts parts(Meter meter) const;
    // The name as drawn, shortened to its room.
    QString shownName(Meter meter) const;
    // The words drawn in place of the bar, or none.
    std::optional<QString> words(Meter meter) const;

    // For tests: the two meters, whether the timer runs, its period and
    // how many looks it took.
    const PeakBallistics& application() const { return application_; }
    const PeakBallistics& microphone() const { return microphone_; }
    Shows shows(Meter meter) const;
    bool refreshing() const { return timer_.isActive(); }
    int intervalMs() const { return timer_.interval(); }
    qint64 looks() const { return looks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();
    QString name(Meter meter) const;
    void updateTimer();
    void paintMeter(QPainter& p, Meter meter) const;

    Reader read_;
    std::optional<MetersLook> look_;
    PeakBallistics application_;
    PeakBallistics microphone_;
    bool applicationRecorded_ = true; // false: the take records no such sound
    bool microphoneRecorded_ = true;
    QTimer timer_;
    QElapsedTimer sinceLook_;
    qint64 looks_ = 0;
    QWidget* watchedWindow_ = nullptr; // the top-level whose minimising stops the timer
};
