#include "audio/Mixer.h"

#include "capture/RecError.h"

// Placeholder until the mixer work lands.

namespace Mixer {

QCoro::Task<> mix(QString raw, QString to, QList<Extra> extras)
{
    Q_UNUSED(raw);
    Q_UNUSED(to);
    Q_UNUSED(extras);
    throw RecError("Mixing failed");
    co_return;
}

} // namespace Mixer
