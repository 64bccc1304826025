#include "integration/SoundTestSupport.h"

#include "support/Pactl.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <cmath>
#include <csignal>
#include <numbers>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace soundtest {

namespace {
constexpr int kRate = 48000;
constexpr float kAmplitude = 0.5f;
// PipeWire's "test-mic": an audio test source node (PipeWire has no sine
// module), the same whether the server's configuration makes it or pw-cli (and
// as scripts/headless-wayland.sh makes the Wayland desktops' one). Live, the
// test source paces itself with a timer of its own, which it stops for good
// the first time it finds no free buffer, as it does now and then on a loaded
// machine: the microphone would be silent until the server ends. Not live, it
// renders one cycle whenever its graph asks, and its group puts it under the
// server's dummy driver, whose timer never stops. (Its tone stays at 440 Hz:
// a frequency given in the configuration is read as an integer, which the
// test source refuses.)
constexpr const char* kPipeWireMicrophone =
    "{ factory.name = audiotestsrc node.name = test-mic node.description = \"Test Microphone\"\n"
    "  media.class = Audio/Source audio.rate = 48000 audio.channels = 2 node.freewheel = false\n"
    "  node.param.Props = { live = false } node.group = pipewire.dummy object.linger = true }";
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
    // A player still alive 3 s after SIGTERM is killed, and the second wait reaps it.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool Player::waitUntilPlaying()
{
    // The wait also ends when the player has exited, so a failed start does not cost the full 10
    // s; the line read is then empty and the result false. The line is consumed by this call.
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
    // The state is read under the lock, which is released during the sleep so the loop's thread
    // can advance the connection. A failed context is no longer "good", which ends the loop too.
    while (pa_context_get_state(context_) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(5ms);
        pa_threaded_mainloop_lock(loop_);
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, kRate, 1};
    stream_ = pa_stream_new(context_, "own tone", &sampleFormat, nullptr);
    // Set before connecting, so the server's first request for data already finds it.
    pa_stream_set_write_callback(stream_, &OwnTone::write, this);
    // A short buffer, as a speaking program asks for; the server's default of
    // two seconds would make the whole sink lag.
    pa_buffer_attr attr{uint32_t(-1), uint32_t(pa_usec_to_bytes(50'000, &sampleFormat)), uint32_t(-1), uint32_t(-1),
                        uint32_t(-1)};
    // 50,000 µs of mono floats at 48,000 Hz is 2400 samples, or 9600 bytes, as the target length;
    // the fields set to uint32_t(-1) are left to the server.
    pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop_);
}

OwnTone::~OwnTone()
{
    // Stopping joins the loop's thread, so write() can no longer run and the rest needs no lock.
    // The lock must not be held here, or the join would deadlock.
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
    // written_ carries on from one call to the next, so the sine has no jump between blocks. At
    // 480 Hz, for example, a cycle is 100 samples.
    for (float& v : samples)
        v = kAmplitude * float(std::sin(2 * std::numbers::pi * me->hz_ * double(me->written_++) / kRate));
    // With no free callback PulseAudio copies the data, so the vector may go at the end of this
    // call.
    pa_stream_write(stream, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
}

PrivateServer::PrivateServer(const QString& dir, const QStringList& modules, Kind kind)
    : dir_(dir), modules_(modules), kind_(kind)
{
}

PrivateServer::~PrivateServer()
{
    // The server's processes go before the bus that some of them use.
    stop();
    if (bus_) {
        bus_->terminate();
        bus_->waitForFinished(5000);
    }
}

QString PrivateServer::address() const
{
    // These must match where the servers listen: pipewire-pulse uses pulse/native under
    // XDG_RUNTIME_DIR, while PulseAudio gets its path from the script in startPulseAudio().
    return kind_ == Kind::pipewire ? "unix:" + dir_ + "/pulse/native" : "unix:" + dir_ + "/native";
}

QString PrivateServer::logText() const
{
    QString text;
    for (const QString& name : QDir(dir_).entryList({"*.log"}))
        text += "--- " + name + "\n" + testenv::readFile(dir_ + "/" + name);
    return text;
}

QProcessEnvironment PrivateServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The runtime directory decides where PipeWire puts its sockets and where its tools look for
    // them; the configuration directory is where startPipeWire() writes the microphone.
    env.insert("XDG_RUNTIME_DIR", dir_);
    env.insert("XDG_CONFIG_HOME", dir_ + "/config");
    env.insert("PULSE_STATE_PATH", dir_);
    // The session's own server holds the D-Bus names this one would want;
    // PipeWire's session manager needs a bus, so it gets one of its own.
    if (kind_ == Kind::pipewire)
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_ + "/bus");
    else
        env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DISPLAY");
    env.remove("PULSE_SERVER");
    return env;
}

QProcess& PrivateServer::launch(const QString& program, const QStringList& args, const QString& log)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    // Both streams append to the same file, so output from before a restart is kept for logText().
    process->setStandardOutputFile(dir_ + "/" + log, QIODevice::Append);
    process->setStandardErrorFile(dir_ + "/" + log, QIODevice::Append);
    process->start(program, args);
    process->waitForStarted(5000);
    processes_.push_back(std::move(process));
    // The reference stays good when the vector grows, since the QProcess is held by pointer, but
    // not after stop() or kill().
    return *processes_.back();
}

bool PrivateServer::answers() const
{
    QProcess info;
    info.start("pactl", {"--server", address(), "info"});
    // A pactl that hangs for 5 s, crashes or exits with an error counts as no answer; start-up
    // simply asks again.
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

bool PrivateServer::start()
{
    return kind_ == Kind::pipewire ? startPipeWire() : startPulseAudio();
}

bool PrivateServer::startPulseAudio()
{
    // Rewritten at each start, which is how setModules() takes effect. The protocol module comes
    // first, then the device lines in their given order.
    QFile config(dir_ + "/server.pa");
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(
        QString("load-module module-native-protocol-unix auth-anonymous=1 socket=%1/native\n").arg(dir_).toUtf8());
    config.write(modules_.join('\n').toUtf8() + "\n");
    config.close();
    QProcess& server =
        launch("pulseaudio",
               {"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no", "--system=no", "-n",
                "-F", dir_ + "/server.pa", "--log-target=file:" + dir_ + "/server.log"},
               "server.out.log");
    // A program that could not be launched fails here at once, without the 15 s wait.
    return server.state() == QProcess::Running && testenv::waitUntil([&] { return answers(); }, 15s);
}

bool PrivateServer::startPipeWire()
{
    // The sine "microphone", when the modules have one: an audio test source
    // node (PipeWire has no sine module). Its plugin is named either way, for
    // plugMicrophone().
    const bool withMicrophone = !modules_.filter("module-sine-source").isEmpty();
    QDir().mkpath(dir_ + "/config/pipewire/pipewire.conf.d");
    QFile mic(dir_ + "/config/pipewire/pipewire.conf.d/test-mic.conf");
    if (!mic.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    mic.write("context.spa-libs = { audiotestsrc = audiotestsrc/libspa-audiotestsrc }\n");
    if (withMicrophone)
        mic.write(QByteArray("context.objects = [ { factory = adapter args = ") + kPipeWireMicrophone + " } ]\n");
    mic.close();
    if (!bus_) {
        bus_ = std::make_unique<QProcess>();
        bus_->start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + dir_ + "/bus"});
        if (!bus_->waitForStarted(5000) || !testenv::waitUntil([&] { return QFile::exists(dir_ + "/bus"); }, 10s))
            return false;
    }
    QFile::remove(dir_ + "/pipewire-0"); // left by a killed server
    launch("pipewire", {}, "pipewire.log");
    if (!testenv::waitUntil([&] { return QFile::exists(dir_ + "/pipewire-0"); }, 10s))
        return false;
    launch("wireplumber", {}, "wireplumber.log");
    launch("pipewire-pulse", {}, "pipewire-pulse.log");
    if (!testenv::waitUntil([&] { return answers(); }, 15s))
        return false;
    // pipewire-pulse answers before WirePlumber has set the graph up: a module
    // load can fail for a moment, and the sine microphone shows up a little
    // later. Both are waited for, so a take never starts on a half-made server.
    for (const QString& line : modules_) {
        if (line.contains("module-sine-source"))
            continue; // the node above stands in for it
        const QStringList arguments = QStringList{"--server", address()} + line.split(' ');
        if (!testenv::waitUntil([&] { return testenv::pactl(arguments).has_value(); }, 10s))
            return false;
    }
    if (!withMicrophone)
        return true;
    return testenv::waitUntil(
        [&] {
            return testenv::pactl({"--server", address(), "list", "short", "sources"})
                .value_or("")
                .contains("test-mic");
        },
        10s);
}

void PrivateServer::stop()
{
    wakeUp(); // a hung server would take no notice of being ended
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(5000))
            (*it)->kill();
        (*it)->waitForFinished(5000);
    }
    processes_.clear();
}

void PrivateServer::kill()
{
    // SIGKILL gives the processes no chance to clean up or to tell their clients.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        (*it)->kill();
        (*it)->waitForFinished(5000);
    }
    processes_.clear();
}

namespace {
bool signalProcess(const std::vector<std::unique_ptr<QProcess>>& processes, int signalNumber)
{
    // The last one started is the one that speaks to the clients: pulseaudio
    // alone, or pipewire-pulse after pipewire and WirePlumber.
    if (processes.empty() || processes.back()->state() != QProcess::Running)
        return false;
    return ::kill(pid_t(processes.back()->processId()), signalNumber) == 0;
}
} // namespace

bool PrivateServer::hang() { return signalProcess(processes_, SIGSTOP); }

bool PrivateServer::wakeUp() { return signalProcess(processes_, SIGCONT); }

bool PrivateServer::unplugMicrophone()
{
    if (kind_ == Kind::pipewire) {
        // pipewire-pulse numbers a source by its node's id.
        const QString sources = testenv::pactl({"--server", address(), "list", "short", "sources"}).value_or("");
        // Rows are separated by tabs: in "52, test-mic, ..." field 0 is the id to destroy and
        // field 1 the name, compared whole.
        for (const QString& line : sources.split('\n'))
            if (line.section('\t', 1, 1) == "test-mic")
                return runTool("pw-cli", {"destroy", line.section('\t', 0, 0)});
        return false;
    }
    const QString modules = testenv::pactl({"--server", address(), "list", "short", "modules"}).value_or("");
    // Here field 0 is the module's index; unloading the module takes its source away with it.
    for (const QString& line : modules.split('\n'))
        if (line.section('\t', 1, 1) == "module-sine-source")
            return testenv::pactl({"--server", address(), "unload-module", line.section('\t', 0, 0)}).has_value();
    return false;
}

bool PrivateServer::plugMicrophone()
{
    // object.linger in the description keeps the node alive after pw-cli has exited.
    if (kind_ == Kind::pipewire)
        return runTool("pw-cli", {"create-node", "adapter", kPipeWireMicrophone});
    // Only the load-module line is sent again; the set-default-source line is not.
    return testenv::pactl(QStringList{"--server", address()} + microphone().front().split(' ')).has_value();
}

bool PrivateServer::runTool(const QString& program, const QStringList& args) const
{
    QProcess tool;
    // This environment is what leads the tool to the private server instead of the session's.
    tool.setProcessEnvironment(environment());
    tool.start(program, args);
    return tool.waitForFinished(10'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QStringList PrivateServer::speakersAndMicrophone()
{
    return speakers() + microphone();
}

QStringList PrivateServer::speakers()
{
    return {"load-module module-null-sink sink_name=speakers rate=48000", "set-default-sink speakers"};
}

QStringList PrivateServer::microphone()
{
    // The source has to exist before it is named as the default, so the order matters.
    return {"load-module module-sine-source source_name=test-mic rate=48000 frequency=660",
            "set-default-source test-mic"};
}

QString pactl(const QStringList& args)
{
    QProcess p;
    p.start("pactl", args);
    // The exit status is not looked at: a pactl that fails without output gives an empty string.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace soundtest
