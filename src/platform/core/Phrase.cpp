/*
 * Fills in the argument only where "%1" occurs, as QString::arg warns otherwise.
 */
#include "platform/core/Phrase.h"

namespace platform {

QString Phrase::english() const
{
    const QString text = QString::fromUtf8(source);
    return text.contains(QLatin1String("%1")) ? text.arg(argument) : text;
}

} // namespace platform
