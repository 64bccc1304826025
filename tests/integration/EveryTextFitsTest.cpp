// Every text of the main window, its menus and the tray menu, in English and
// in each shipped language, drawn with the desktop's own font: in the idle
// window, while recording, while paused and after a save, each with the
// longest values a user meets (ten hours elapsed, a source name of sixty
// characters, the longest message). A text a user reads is in their language
// (only their data, such as a window title, stays as it is), and none is cut,
// elided where it must be whole, or wider than its widget or the window.

#include "recorder/Recorder.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "platform/core/Catalogue.h"
#include "ui/AppDelegate.h"
#include "ui/BigButton.h"
#include "ui/LevelMeters.h"
#include "ui/MainWindow.h"
#include "ui/MessageLabel.h"
#include "ui/PreviewCard.h"
#include "ui/RecBadge.h"
#include "ui/RecorderView.h"
#include "ui/SettingRow.h"
#include "ui/StatusPill.h"
#include "ui/ToggleSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace std::chrono_literals;
using State = Recorder::State;

namespace {

// The window opens this wide and holds every language's words so: where they
// need more room a second line is taken, not a wider window.
constexpr int kWindowWidthPixels = 480;
constexpr double kLongestElapsedSeconds = 10 * 3600;

// The user's data: as long as it comes, shown as it is.
const QString kAppName = "Quarterly Planning Board for the Northern Region Sales Office"; // 60 characters
const QString kMicName = "USB Condenser Microphone with Analog Gain Control";
const QString kOutputName = "Built-in Audio Analog Stereo Headphones";
const QString kMovie = "Mervane 2027-01-04 at 10.00.00.mp4";

// The catalogue of one language, telling which texts it was asked for that
// it has no words for, and which words it keeps the same as English.
class WatchedCatalogue : public QTranslator {
public:
    explicit WatchedCatalogue(std::unique_ptr<QTranslator> catalogue) : catalogue_(std::move(catalogue)) {}

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        const QString words = catalogue_->translate(context, source, disambiguation, n);
        // Qt's own texts ("Ctrl" of a shortcut) come from Qt's catalogue.
        static const QRegularExpression qtOwn("^Q[A-Z]");
        if (words.isEmpty() && !qtOwn.match(QString::fromLatin1(context)).hasMatch())
            missing.insert(QString("%1: %2").arg(context, QString::fromUtf8(source)));
        else if (words == QString::fromUtf8(source))
            for (const QString& word : letterWords(words))
                sameAsEnglish.insert(word);
        return words;
    }
    bool isEmpty() const override { return catalogue_->isEmpty(); }

    static QStringList letterWords(const QString& text)
    {
        QStringList words;
        static const QRegularExpression letters("\\p{L}+");
        for (auto it = letters.globalMatch(text); it.hasNext();)
            words.append(it.next().captured());
        return words;
    }

    mutable QSet<QString> missing;
    mutable QSet<QString> sameAsEnglish;

private:
    std::unique_ptr<QTranslator> catalogue_;
};

// One text where the user reads it: a key that is the same in every
// language, and whether it is (or holds only) the user's data.
struct Shown {
    QString where;
    QString text;
};

enum class Moment { idle, recording, paused, saved };

const char* name(Moment m)
{
    switch (m) {
    case Moment::idle:
        return "idle";
    case Moment::recording:
        return "recording";
    case Moment::paused:
        return "paused";
    case Moment::saved:
        return "after a save";
    }
    return "";
}

// The window's widgets at this moment: each text it shows, checking as it
// goes that each is whole and within its widget and the window.
class Walk {
public:
    Walk(QWidget& window, QString moment) : window_(window), moment_(std::move(moment)) {}

    void widgets()
    {
        int i = 0;
        for (QWidget* w : window_.findChildren<QWidget*>()) {
            ++i;
            if (!w->isVisibleTo(&window_) || qobject_cast<QMenu*>(w))
                continue;
            const QString where = QString("%1 #%2 %3").arg(w->metaObject()->className()).arg(i).arg(w->objectName());
            SCOPED_TRACE(where.toStdString());
            const QRect inWindow(w->mapTo(&window_, QPoint(0, 0)), w->size());
            EXPECT_LE(inWindow.right(), window_.width() - 1) << "wider than the window";
            EXPECT_LE(inWindow.bottom(), window_.height() - 1) << "below the window's edge";
            if (!w->toolTip().isEmpty())
                add(where + " tooltip", w->toolTip());
            widget(w, where);
        }
    }

    void menu(const QMenu& menu, const QString& path)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(menu.sizeHint().width(), screen.width()) << path.toStdString();
        int i = 0;
        for (QAction* a : menu.actions()) {
            ++i;
            if (a->isSeparator())
                continue;
            const QString where = QString("%1 > #%2").arg(path).arg(i);
            add(where, a->text());
            if (!a->toolTip().isEmpty() && a->toolTip() != a->text().remove('&'))
                add(where + " tooltip", a->toolTip());
            if (a->menu())
                this->menu(*a->menu(), where);
        }
    }

    void add(const QString& where, const QString& text) { shown.append({moment_ + ": " + where, text}); }

    QList<Shown> shown;

private:

    void widget(QWidget* w, const QString& where)
    {
        if (auto* b = qobject_cast<BigButton*>(w)) {
            EXPECT_EQ(b->shownTitle().toStdString(), b->title().toStdString()) << "a button's title is cut";
            add(where, b->title());
        } else if (auto* row = qobject_cast<SettingRow*>(w)) {
            // The value is the user's: shortened when it must be, whole in its tooltip.
            add(where, row->title());
        } else if (auto* pill = qobject_cast<StatusPill*>(w)) {
            EXPECT_GE(pill->width(), pill->sizeHint().width()) << pill->look().text.toStdString();
            add(where, pill->look().text);
        } else if (auto* badge = qobject_cast<RecBadge*>(w)) {
            EXPECT_GE(badge->width(), badge->sizeHint().width()) << badge->text().toStdString();
            add(where, badge->text());
        } else if (auto* toggle = qobject_cast<ToggleSwitch*>(w)) {
            EXPECT_GE(toggle->width(), toggle->sizeHint().width()) << toggle->text().toStdString();
            add(where, toggle->text());
        } else if (auto* message = qobject_cast<MessageLabel*>(w)) {
            const QStringList lines = message->shownLines();
            for (const QString& line : lines)
                EXPECT_LE(message->fontMetrics().horizontalAdvance(line), message->width()) << line.toStdString();
            EXPECT_GE(message->height(), int(lines.size()) * message->fontMetrics().lineSpacing());
            QString drawn = lines.join(QString()), whole = message->fullText();
            static const QRegularExpression space("\\s");
            EXPECT_EQ(drawn.remove(space).toStdString(), whole.remove(space).toStdString());
            add(where, message->fullText());
        } else if (auto* meters = qobject_cast<LevelMeters*>(w)) {
            for (const auto meter : {LevelMeters::Meter::application, LevelMeters::Meter::microphone}) {
                add(where + " name", meters->shownName(meter));
                if (const std::optional<QString> words = meters->words(meter)) {
                    EXPECT_GE(meters->parts(meter).bar.width(), meters->fontMetrics().horizontalAdvance(*words));
                    add(where + " words", *words);
                }
            }
        } else if (auto* card = qobject_cast<PreviewCard*>(w)) {
            if (const auto placeholder = card->placeholder())
                add(where, placeholder->text);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                return;
            if (!label->wordWrap()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << label->text().toStdString();
            } else {
                // Wrapped, its lines are all within its height.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
                for (const QString& word : label->text().split(' '))
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width());
            }
            add(where, label->text());
        }
    }

    QWidget& window_;
    QString moment_;
};

// What the window and the menus show in `language` ("" for English), at
// each moment.
struct Language {
    QList<Shown> shown;
    std::unique_ptr<WatchedCatalogue> catalogue;
    int windowWidth = 0;
};

void putInMoment(Recorder& rec, Moment m)
{
    const QString elapsed = "10:00:00";
    reports(rec).setPaused(false);
    switch (m) {
    case Moment::idle:
        reports(rec).setState(State::idle);
        rec.setMessage(std::nullopt);
        break;
    case Moment::recording:
    case Moment::paused:
        reports(rec).setRecordingNames(kAppName, kAppName);
        reports(rec).setState(State::recording);
        reports(rec).setElapsed(kLongestElapsedSeconds);
        reports(rec).setPaused(m == Moment::paused);
        rec.setMessage(QCoreApplication::translate("Take", "Recording %1 · mic: %2").arg(kAppName, kMicName));
        break;
    case Moment::saved:
        reports(rec).setState(State::idle);
        reports(rec).setLastFile("/tmp/" + kMovie);
        // The longest message a save leaves: why the take stopped, the save,
        // and what the movie lacks.
        rec.setMessage(
            QCoreApplication::translate("DiskSpaceWatch", "Recording stopped: the disk is almost full (%1 free in %2).")
                .arg("1.2 GB", "/home/someone/Videos/Mervane") +
            "\n" + QCoreApplication::translate("Take", "Saved %1 (%2)").arg(kMovie, elapsed) + "\n" +
            QCoreApplication::translate("Take", "The end of the recording could not be written (%1): the movie stops "
                                                "at %2, %3 s before the recording did.")
                .arg("No space left on device", "9:59:58", QLocale().toString(1.5, 'f', 1)) +
            "\n" +
            QCoreApplication::translate("Take", "The separate voice tracks could not be kept: they were "
                                                "dropped during the recording to make room on the disk."));
        break;
    }
}

Language walkIn(const QString& language)
{
    Language out;
    if (!language.isEmpty()) {
        auto catalogue = platform::Catalogue::load(QLocale(language), MERVANE_TRANSLATIONS_DIR);
        EXPECT_NE(catalogue, nullptr) << language.toStdString();
        if (!catalogue)
            return out;
        out.catalogue = std::make_unique<WatchedCatalogue>(std::move(catalogue));
        QCoreApplication::installTranslator(out.catalogue.get());
        QLocale::setDefault(QLocale(language));
    }
    {
        testenv::clearSettings();
        AppDelegate delegate;
        delegate.setTerminate([] {});
        delegate.applicationDidFinishLaunching({});
        Recorder& rec = *delegate.recorder();
        reports(rec).setApps({{kAppName, {{1, kAppName + " \u2014 Main", true}}}});
        rec.setSourceID(kAppName);
        reports(rec).setMics({MicOption::automatic(), MicOption::none(), {"usb", kMicName}});
        rec.setMicID("usb");
        reports(rec).setOutputs({{"out", kOutputName}});
        reports(rec).setCurrentOutputUID("out");
        MainWindow& window = *delegate.window();
        window.resize(kWindowWidthPixels, window.height());
        auto& view = *qobject_cast<RecorderView*>(window.centralWidget());

        for (const Moment m : {Moment::idle, Moment::recording, Moment::paused, Moment::saved}) {
            SCOPED_TRACE(name(m));
            putInMoment(rec, m);
            testenv::spin(100ms);
            out.windowWidth = std::max(out.windowWidth, window.width());
            EXPECT_LE(window.width(), kWindowWidthPixels);
            Walk walk(window, name(m));
            walk.widgets();
            // The paused badges agree: the preview's dot is the header's colour.
            if (m == Moment::paused || m == Moment::recording) {
                const RecBadge* badge = view.findChild<RecBadge*>();
                EXPECT_NE(badge, nullptr);
                if (badge) {
                    EXPECT_EQ(badge->dotTone(), m == Moment::paused ? Tone::orange : Tone::red);
                    EXPECT_EQ(view.pill()->look().dot, badge->dotTone());
                }
            }
            for (const auto& [menuName, fill] :
                 std::vector<std::pair<QString, void (*)(QMenu*, Recorder*)>>{{"App menu", RecorderView::fillAppMenu},
                                                                             {"Input menu", RecorderView::fillInputMenu},
                                                                             {"Output menu", RecorderView::fillOutputMenu}}) {
                QMenu menu;
                fill(&menu, &rec);
                walk.menu(menu, menuName);
            }
            // The tray icon's tooltip, as the panel shows it.
            walk.add("tray icon tooltip", delegate.statusItem()->toolTip());
            delegate.menuNeedsUpdate(delegate.statusMenu());
            walk.menu(*delegate.statusMenu(), "tray menu");
            if (QMenuBar* bar = window.menuBar())
                for (int i = 0; i < bar->actions().size(); ++i)
                    if (QMenu* top = bar->actions()[i]->menu()) {
                        walk.add("menu bar #" + QString::number(i), top->title());
                        walk.menu(*top, "menu bar #" + QString::number(i));
                    }
            out.shown += walk.shown;
        }
        reports(rec).setState(State::idle);
    }
    // The choices made here are no other test's.
    testenv::clearSettings();
    if (out.catalogue) {
        QCoreApplication::removeTranslator(out.catalogue.get());
        QLocale::setDefault(QLocale::c());
    }
    return out;
}

// Whether `text`, shown the same in a language as in English, is so by
// right: the user's data, numbers and signs, and words the catalogue keeps
// as they are in English ("REC", "Version").
bool sameByRight(QString text, const WatchedCatalogue& catalogue)
{
    for (const QString& data : {kAppName, kMicName, kOutputName, kMovie, QString("Mervane")})
        text.remove(data);
    for (const QString& word : WatchedCatalogue::letterWords(text))
        if (!catalogue.sameAsEnglish.contains(word))
            return false;
    return true;
}

TEST(EveryTextFits, InEveryShippedLanguageAndInEnglishEveryTextIsTheUsersWholeAndWithinItsWidget)
{
    const Language english = walkIn(QString());
    std::map<QString, QString> inEnglish;
    for (const Shown& s : english.shown)
        inEnglish[s.where] = s.text;
    ASSERT_FALSE(inEnglish.empty());
    std::cout << "window width in English: " << english.windowWidth << " px\n";

    for (const char* language : {"de", "fr", "es", "pt_BR", "it"}) {
        SCOPED_TRACE(language);
        const Language walked = walkIn(language);
        ASSERT_NE(walked.catalogue, nullptr);
        std::cout << "window width in " << language << ": " << walked.windowWidth << " px\n";
        // Every text the window and the menus asked for has its words.
        EXPECT_TRUE(walked.catalogue->missing.isEmpty())
            << QStringList(walked.catalogue->missing.values()).join("\n").toStdString();
        // The same widgets and items, each in the language's words.
        EXPECT_EQ(walked.shown.size(), english.shown.size());
        for (const Shown& s : walked.shown) {
            const auto it = inEnglish.find(s.where);
            if (it == inEnglish.end()) {
                ADD_FAILURE() << "only in " << language << ": " << s.where.toStdString();
                continue;
            }
            if (s.text == it->second) {
                EXPECT_TRUE(sameByRight(s.text, *walked.catalogue))
                    << "untranslated at " << s.where.toStdString() << ": " << s.text.toStdString();
            }
        }
    }
}

} // namespace
