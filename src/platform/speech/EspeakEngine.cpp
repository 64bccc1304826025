#include "platform/speech/EspeakEngine.h"

#include "platform/core/SerialQueue.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>
#include <functional>
#include <future>

namespace platform::speech {

namespace {

const char* const kMbrolaLanguageSelector = "mb"; // espeak-ng lists mbrola voices under this "language"
const char* const kMbrolaFolder = "/usr/share/mbrola";
constexpr int kEspeakQuality = 1;
constexpr int kMbrolaQuality = 2;

// The sink of the synthesis running on the worker; espeak-ng's callback has
// no context pointer of ours, and synthesis is synchronous, so one suffices.
struct Synthesis {
    const SpeechEngine::BufferSink* sink = nullptr;
    int sampleRate = 0;
    bool ended = false;
};
Synthesis* current = nullptr;

int onSynthesized(short* wav, int sampleCount, espeak_EVENT*)
{
    if (!current || current->ended)
        return 0;
    if (!wav) { // the end of the utterance
        current->ended = true;
        (*current->sink)(SpeechBuffer{current->sampleRate, 1, {}});
        return 0;
    }
    if (sampleCount > 0)
        (*current->sink)(SpeechBuffer{current->sampleRate, 1, std::vector<int16_t>(wav, wav + sampleCount)});
    return 0;
}

// espeak-ng's language names ("en-gb", "en-us-nyc", "en-gb-x-rp") as BCP 47
// tags ("en-GB", "en-US-nyc", "en-GB-x-rp"): the language lower case, a
// two-letter region upper case.
QString languageTag(const QString& espeakLanguage)
{
    QStringList parts = espeakLanguage.split('-');
    parts[0] = parts[0].toLower();
    if (parts.size() > 1 && parts[1].size() == 2 && parts[1] != "x")
        parts[1] = parts[1].toUpper();
    return parts.join('-');
}

// The first (most specific) language a voice file names.
QString firstLanguage(const espeak_VOICE* v)
{
    if (!v->languages || !v->languages[0])
        return {};
    return languageTag(QString::fromUtf8(v->languages + 1)); // skip the priority byte
}

// An mbrola voice speaks only when the mbrola program and the voice's
// database are installed; espeak-ng lists its voice files regardless.
bool mbrolaInstalled(const char* dataPath, const char* identifier)
{
    if (QStandardPaths::findExecutable("mbrola").isEmpty())
        return false;
    QFile voiceFile(QString::fromUtf8(dataPath) + "/voices/" + QString::fromUtf8(identifier));
    if (!voiceFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!voiceFile.atEnd()) {
        const QStringList words = QString::fromUtf8(voiceFile.readLine()).simplified().split(' ');
        if (words.size() >= 2 && words[0] == "mbrola") {
            const QString db = words[1];
            return QFile::exists(QString(kMbrolaFolder) + "/" + db + "/" + db) ||
                   QFile::exists(QString(kMbrolaFolder) + "/" + db);
        }
    }
    return false;
}

void appendVoices(std::vector<SpeechVoice>& out, const espeak_VOICE** list, int quality, const char* dataPath)
{
    for (; list && *list; ++list) {
        const espeak_VOICE* v = *list;
        if (!v->identifier || !v->name)
            continue;
        if (quality == kMbrolaQuality && !mbrolaInstalled(dataPath, v->identifier))
            continue;
        out.push_back(
            SpeechVoice{QString::fromUtf8(v->identifier), QString::fromUtf8(v->name), firstLanguage(v), quality});
    }
}

} // namespace

// The one thread that talks to espeak-ng, shared by every engine of the
// process. espeak-ng is initialised once and never terminated: in 1.51,
// espeak_ng_Terminate can wait for ever on its internal thread when it comes
// soon after espeak_ng_Initialize (seen hanging a process that made and
// dropped engines), and the process frees espeak's memory when it exits.
class EspeakWorker {
public:
    EspeakWorker() : voices_(voicesPromise_.get_future().share()), queue_("Mervane.speech")
    {
        queue_.async([this] { initialize(); });
    }

    // The one worker, made when the first engine needs it and kept until the
    // process exits (its thread is joined then).
    static std::shared_ptr<EspeakWorker> shared()
    {
        static const std::shared_ptr<EspeakWorker> worker = std::make_shared<EspeakWorker>();
        return worker;
    }

    std::vector<SpeechVoice> voices() const { return voices_.get(); }

    // Runs `work` on the worker with the voice selected.
    void run(std::optional<SpeechVoice> voice, std::function<void(EspeakWorker&)> work)
    {
        queue_.async([this, voice = std::move(voice), work = std::move(work)] {
            selectVoice(voice);
            work(*this);
        });
    }

    // On the worker: synthesizes the text; `sink` gets every buffer and then
    // exactly one end marker, even when synthesis fails.
    void synthesize(const QByteArray& utf8, const SpeechEngine::BufferSink& sink)
    {
        Synthesis synthesis{&sink, ready_ ? espeak_ng_GetSampleRate() : 0, false};
        if (ready_) {
            current = &synthesis;
            unsigned int id = 0;
            espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, &id,
                         nullptr);
            current = nullptr;
        }
        if (!synthesis.ended)
            sink(SpeechBuffer{synthesis.sampleRate, 1, {}});
    }

private:
    void initialize()
    {
        std::vector<SpeechVoice> found;
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        if (espeak_ng_Initialize(&context) == ENS_OK &&
            espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK) {
            ready_ = true;
            espeak_SetSynthCallback(&onSynthesized);
            const char* dataPath = nullptr;
            espeak_Info(&dataPath);
            appendVoices(found, espeak_ListVoices(nullptr), kEspeakQuality, dataPath);
            espeak_VOICE mbrola{};
            mbrola.languages = kMbrolaLanguageSelector;
            appendVoices(found, espeak_ListVoices(&mbrola), kMbrolaQuality, dataPath);
        }
        espeak_ng_ClearErrorContext(&context);
        voicesPromise_.set_value(std::move(found));
    }

    void selectVoice(const std::optional<SpeechVoice>& voice)
    {
        const QString wanted = voice ? voice->identifier : QString(ESPEAKNG_DEFAULT_VOICE);
        if (!ready_ || wanted == selected_)
            return;
        if (espeak_SetVoiceByName(wanted.toUtf8().constData()) == EE_OK) {
            selected_ = wanted;
            return;
        }
        // A voice that cannot be loaded speaks with the default one.
        espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
        selected_ = ESPEAKNG_DEFAULT_VOICE;
    }

    std::promise<std::vector<SpeechVoice>> voicesPromise_;
    std::shared_future<std::vector<SpeechVoice>> voices_;
    bool ready_ = false; // worker only: espeak-ng initialised
    QString selected_;   // worker only: the voice espeak-ng has loaded
    SerialQueue queue_;  // last: drained and joined before the rest goes
};

EspeakEngine::EspeakEngine() : playback_(std::make_shared<SpeechPlayback>()), worker_(EspeakWorker::shared()) {}

EspeakEngine::~EspeakEngine() = default;

std::vector<SpeechVoice> EspeakEngine::voices()
{
    return worker_->voices();
}

std::optional<SpeechVoice> EspeakEngine::voiceForLanguage(const QString& tag)
{
    for (const SpeechVoice& v : voices())
        if (v.language.compare(tag, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

void EspeakEngine::speak(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd)
{
    queue(text, voice, std::move(onEnd), {}, SpeechPlayback::Turn::afterTheOthers);
}

void EspeakEngine::speakNow(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd,
                            StartReport onStarted)
{
    queue(text, voice, std::move(onEnd), std::move(onStarted), SpeechPlayback::Turn::now);
}

void EspeakEngine::queue(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd,
                         StartReport onStarted, SpeechPlayback::Turn turn)
{
    // The utterance holds the playback, so it is played even when the engine
    // is gone before the worker reaches it.
    worker_->run(voice, [utf8 = text.toUtf8(), playback = playback_, onEnd = std::move(onEnd),
                         onStarted = std::move(onStarted), turn](EspeakWorker& w) {
        SpeechBuffer clip;
        w.synthesize(utf8, [&clip](const SpeechBuffer& b) {
            clip.sampleRate = b.sampleRate;
            clip.channels = b.channels;
            clip.samples.insert(clip.samples.end(), b.samples.begin(), b.samples.end());
        });
        playback->play(std::move(clip), onEnd, onStarted, turn);
    });
}

void EspeakEngine::synthesize(const QString& text, const std::optional<SpeechVoice>& voice, BufferSink onBuffer)
{
    worker_->run(voice, [utf8 = text.toUtf8(), onBuffer = std::move(onBuffer)](EspeakWorker& w) {
        w.synthesize(utf8, onBuffer);
    });
}

} // namespace platform::speech
