#include "platform/speech/EspeakEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>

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
        out.push_back(SpeechVoice{QString::fromUtf8(v->identifier), QString::fromUtf8(v->name), firstLanguage(v),
                                  quality});
    }
}

} // namespace

EspeakEngine::EspeakEngine()
    : voices_(voicesPromise_.get_future().share()), worker_(std::make_unique<SerialQueue>("Mervane.speech"))
{
    worker_->async([this] { initialize(); });
}

EspeakEngine::~EspeakEngine()
{
    worker_->async([this] {
        if (ready_)
            espeak_ng_Terminate();
        ready_ = false;
    });
}

std::vector<SpeechVoice> EspeakEngine::voices() { return voices_.get(); }

std::optional<SpeechVoice> EspeakEngine::voiceForLanguage(const QString& tag)
{
    for (const SpeechVoice& v : voices())
        if (v.language.compare(tag, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

void EspeakEngine::speak(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd)
{
    worker_->async([this, utf8 = text.toUtf8(), voice, onEnd = std::move(onEnd)]() mutable {
        selectVoice(voice);
        SpeechBuffer clip;
        synthesizeHere(utf8, [&clip](const SpeechBuffer& b) {
            clip.sampleRate = b.sampleRate;
            clip.channels = b.channels;
            clip.samples.insert(clip.samples.end(), b.samples.begin(), b.samples.end());
        });
        playback_.play(std::move(clip), std::move(onEnd));
    });
}

void EspeakEngine::synthesize(const QString& text, const std::optional<SpeechVoice>& voice, BufferSink onBuffer)
{
    worker_->async([this, utf8 = text.toUtf8(), voice, onBuffer = std::move(onBuffer)] {
        selectVoice(voice);
        synthesizeHere(utf8, onBuffer);
    });
}

void EspeakEngine::initialize()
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

void EspeakEngine::selectVoice(const std::optional<SpeechVoice>& voice)
{
    const QString wanted = voice ? voice->identifier : QString(ESPEAKNG_DEFAULT_VOICE);
    if (!ready_ || wanted == selectedIdentifier_)
        return;
    if (espeak_SetVoiceByName(wanted.toUtf8().constData()) == EE_OK) {
        selectedIdentifier_ = wanted;
        return;
    }
    // A voice that cannot be loaded speaks with the default one.
    espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
    selectedIdentifier_ = ESPEAKNG_DEFAULT_VOICE;
}

void EspeakEngine::synthesizeHere(const QByteArray& utf8, const BufferSink& sink)
{
    Synthesis synthesis{&sink, ready_ ? espeak_ng_GetSampleRate() : 0, false};
    if (ready_) {
        current = &synthesis;
        unsigned int id = 0;
        espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, &id,
                     nullptr);
        current = nullptr;
    }
    // Every synthesis ends with exactly one end marker, even a failed one.
    if (!synthesis.ended)
        sink(SpeechBuffer{synthesis.sampleRate, 1, {}});
}

} // namespace platform::speech
