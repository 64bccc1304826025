#include "audio/Speaker.h"

#include "audio/SayWaiter.h"
#include "audio/VoiceChoice.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PlatformError.h"
#include "platform/desktop/Paths.h"
#include "platform/media/CafWriter.h"

#include <unicode/rbnf.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QPromise>
#include <QUuid>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <cmath>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds kSayLimitMs{6000};
const char* const kFilePrefix = "Mervane-say-";
const char* const kFileSuffix = ".caf";
const char* const kNoVoiceLanguage = "en-US";
constexpr double kLargestSeconds = 1e15; // beyond this a whole number of seconds no longer fits

QString quoted(const QString& text)
{
    return "\"" + text + "\"";
}

// One render's own state. Buffers arrive on the engine's thread one at a time;
// the main thread reads the state only after the end marker has been handed over.
struct RenderCall {
    explicit RenderCall(QString path) : url(std::move(path)) { ended.start(); }

    void take(const platform::SpeechBuffer& buffer)
    {
        if (done)
            return;
        if (buffer.isEnd()) {
            done = true;
            ended.finish();
            return;
        }
        if (!file) {
            try {
                file = platform::media::CafWriter::create(url, buffer.sampleRate, buffer.channels);
            } catch (const platform::PlatformError&) {
                // Tried again with the next buffer; a file that never opens
                // counts no frames, so it never passes for a complete one.
            }
        }
        // Only frames that reached the file count, so a file that could not be
        // written never passes for a complete one.
        if (file && file->write(buffer.samples.data(), buffer.frameCount()))
            frames += buffer.frameCount();
    }

    // Closes the file; true when it is complete.
    bool close() { return file && file->close(); }

    QString url;
    std::unique_ptr<platform::media::CafWriter> file;
    int64_t frames = 0;
    bool done = false;
    QPromise<void> ended;
};

QString countInWords(int64_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat formatter(icu::URBNF_SPELLOUT, icu::Locale("en_US"), status);
    if (U_FAILURE(status)) // U_USING_DEFAULT_WARNING is not a failure
        return QString::number(count);
    icu::UnicodeString words;
    icu::FieldPosition position;
    formatter.format(count, words, position);
    if (words.isEmpty())
        return QString::number(count);
    return QString(reinterpret_cast<const QChar*>(words.getBuffer()), words.length());
}

QString part(int64_t count, const QString& unit)
{
    return countInWords(count) + " " + unit + (count == 1 ? "" : "s");
}

} // namespace

// Engine reports arrive on the engine's threads; they reach the Speaker only
// while it lives, and only as a call queued to its thread.
struct Speaker::ReportTarget {
    std::mutex mutex;
    Speaker* speaker = nullptr; // set and cleared on the main thread

    // Any thread: runs `report` on the Speaker's thread while it lives.
    void post(std::function<void()> report)
    {
        std::lock_guard lock(mutex);
        if (speaker)
            platform::postTo(speaker, std::move(report));
    }
    // Main thread, from a posted report.
    void finishWaiters()
    {
        if (speaker)
            speaker->finishWaiters();
    }
};

Speaker::Speaker(std::shared_ptr<platform::SpeechEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)), reports_(std::make_shared<ReportTarget>())
{
    if (engine_) {
        const QLocale locale = QLocale::system();
        const QString preferred = VoiceChoice::preferredTag(QLocale::languageToCode(locale.language()), locale.name());
        const auto english = VoiceChoice::candidates(engine_->voices(), preferred);
        voice_ = english.empty() ? engine_->voiceForLanguage(kNoVoiceLanguage) : english.front();
    }
    reports_->speaker = this;
}

Speaker::~Speaker()
{
    std::lock_guard lock(reports_->mutex);
    reports_->speaker = nullptr;
}

QCoro::Task<> Speaker::say(QString text)
{
    Log::write("speak: " + quoted(text) + " (voice " + (voice_ ? voice_->name : QString("default")) + ")");
    QElapsedTimer elapsed;
    elapsed.start();
    if (engine_) {
        // Finish and cancel both release every waiter.
        engine_->speak(text, voice_, [target = reports_](platform::SpeechOutcome) {
            target->post([target] { target->finishWaiters(); });
        });
        auto waiter = std::make_shared<SayWaiter>(kSayLimitMs);
        waiters_.push_back(waiter);
        QPointer<Speaker> self(this);
        auto resumed = qCoro(waiter.get(), &SayWaiter::resumed); // named: see Mixer::mix
        co_await resumed;
        if (!self)
            co_return;
        finishWaiters();
    }
    Log::write(QString::asprintf("speak done in %.1f s", double(elapsed.elapsed()) / 1000.0));
}

QCoro::Task<bool> Speaker::sayNow(QString text, std::function<void(double lengthSeconds)> onStarted)
{
    Log::write("speak: " + quoted(text) + " (voice " + (voice_ ? voice_->name : QString("default")) + ")");
    QElapsedTimer elapsed;
    elapsed.start();
    bool heard = false;
    if (engine_) {
        // Unlike say's, this wait ends with this speech's own end only: the
        // end of one queued before it says nothing of whether it was heard.
        auto waiter = std::make_shared<SayWaiter>(kSayLimitMs);
        auto outcome = std::make_shared<std::optional<platform::SpeechOutcome>>(); // main thread
        const std::weak_ptr<SayWaiter> weak = waiter;
        auto ended = [target = reports_, weak, outcome](platform::SpeechOutcome o) {
            target->post([weak, outcome, o] {
                *outcome = o;
                if (const std::shared_ptr<SayWaiter> w = weak.lock())
                    w->resume();
            });
        };
        auto started = [target = reports_, onStarted = std::move(onStarted)](double lengthSeconds) {
            if (onStarted)
                target->post([onStarted, lengthSeconds] { onStarted(lengthSeconds); });
        };
        engine_->speakNow(text, voice_, std::move(ended), std::move(started));
        QPointer<Speaker> self(this);
        auto resumed = qCoro(waiter.get(), &SayWaiter::resumed); // named: see Mixer::mix
        co_await resumed;
        if (!self)
            co_return false;
        heard = *outcome == platform::SpeechOutcome::finished;
    }
    Log::write(QString::asprintf("speak done in %.1f s", double(elapsed.elapsed()) / 1000.0));
    co_return heard;
}

void Speaker::announce(const QString& text)
{
    QCoro::connect(say(text), this, [] {});
}

QCoro::Task<std::optional<QString>> Speaker::render(QString text)
{
    // A name of its own, so calls that overlap never share a file.
    const QString folder = platform::Paths::temporaryFolder();
    QDir().mkpath(folder);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // This call's own synthesis state: file, frame count and done flag.
    auto call = std::make_shared<RenderCall>(folder + "/" + kFilePrefix + uuid + kFileSuffix);
    // Buffers go to the file until the end marker.
    if (engine_) {
        QFuture<void> ended = call->ended.future();
        engine_->synthesize(text, voice_, [call](const platform::SpeechBuffer& b) { call->take(b); });
        co_await ended;
    }
    // Only a closed file is complete.
    const bool complete = call->close();
    Log::write("rendered " + quoted(text) + " (" + QString::number(call->frames) + " frames)");
    if (call->frames < 1 || !complete) {
        QFile::remove(call->url); // a broken file nobody would delete
        co_return std::nullopt;
    }
    co_return call->url;
}

QString Speaker::spokenDuration(double seconds)
{
    // Halves away from zero.
    const int64_t n = std::isfinite(seconds) && std::fabs(seconds) < kLargestSeconds ? std::llround(seconds) : 0;
    const int64_t hours = n / 3600;
    const int64_t minutes = n / 60 - hours * 60;
    const int64_t secs = n - (n / 60) * 60;
    // Only the parts that are not zero; "0 seconds" when all are.
    QStringList parts;
    if (n >= 3600)
        parts << part(hours, "hour");
    if (minutes > 0)
        parts << part(minutes, "minute");
    if (secs > 0 || parts.isEmpty())
        parts << part(secs, "second");
    return parts.join(", ");
}


void Speaker::finishWaiters()
{
    std::vector<std::shared_ptr<SayWaiter>> taken;
    taken.swap(waiters_);
    for (const auto& waiter : taken)
        waiter->resume();
}
