#include "audio/Speaker.h"

Speaker::Speaker(std::shared_ptr<platform::SpeechEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine))
{
}

Speaker::~Speaker() = default;

QCoro::Task<> Speaker::say(QString text)
{
    Q_UNUSED(text);
    co_return;
}

void Speaker::announce(const QString& text) { Q_UNUSED(text); }

QCoro::Task<std::optional<QString>> Speaker::render(QString text)
{
    Q_UNUSED(text);
    co_return std::nullopt;
}

QString Speaker::spokenDuration(double seconds) { return QString::number(seconds); }
