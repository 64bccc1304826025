#include "integration/SoundTestSupport.h"

#include "support/TestEnvironment.h"

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace soundtest {

namespace {
constexpr int kRate = 48000;
constexpr float kAmplitude = 0.5f;
} // namespace

QString Player::toneProgram()
{
    return MERVANE_BINARY_DIR "/tests/fixtures/tone_player";
}

Player::Player(const QStringList& args, const QString& program)
{
    process_.start(program, args);
    process_.waitForStarted();
}

Player::~Player()
{
    // SIGTERM, which `timeout` passes on to the player it runs.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool Player::waitUntilPlaying()
{
    return testenv::waitUntil([&] { return process_.canReadLine() || process_.state() != QProcess::Running; }, 10s) &&
           process_.readLine().startsWith("playing");
}

OwnTone::OwnTone(double hz) : hz_(hz)
{
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "own tone");
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    while (pa_context_get_state(context_) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(5ms);
        pa_threaded_mainloop_lock(loop_);
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, kRate, 1};
    stream_ = pa_stream_new(context_, "own tone", &sampleFormat, nullptr);
    pa_stream_set_write_callback(stream_, &OwnTone::write, this);
    // A short buffer, as a speaking program asks for; the server's default of
    // two seconds would make the whole sink lag.
    pa_buffer_attr attr{uint32_t(-1), uint32_t(pa_usec_to_bytes(50'000, &sampleFormat)), uint32_t(-1), uint32_t(-1),
                        uint32_t(-1)};
    pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop_);
}

OwnTone::~OwnTone()
{
    pa_threaded_mainloop_stop(loop_);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

void OwnTone::write(pa_stream* stream, size_t bytes, void* self)
{
    auto* me = static_cast<OwnTone*>(self);
    std::vector<float> samples(bytes / sizeof(float));
    for (float& v : samples)
        v = kAmplitude * float(std::sin(2 * std::numbers::pi * me->hz_ * double(me->written_++) / kRate));
    pa_stream_write(stream, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
}

QString pactl(const QStringList& args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace soundtest
