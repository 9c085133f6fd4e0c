/*
 * Carries the code shared by every audio device: copying buffer bytes, and the error numbers as
 * sentences for the user.
 */
#include "platform/audiodevice.h"

#include <cstring>

namespace lirabel {

void AudioDevice::CopyData(void *destination, const void *source, qsizetype bytes) {
    // A zero or negative count copies nothing.
    if (bytes > 0)
        std::memcpy(destination, source, static_cast<size_t>(bytes));
}

QString audioErrorText(int number) {
    switch (number) {
    case AudioErrorBadCall:
        return QStringLiteral("The sound device cannot record or play in the form asked for.");
    case AudioErrorNoSuchDevice:
        return QStringLiteral("The microphone is not there any more.");
    case AudioErrorDeviceLost:
        return QStringLiteral("The microphone or the sound server went away.");
    // Any number other than the three named ones gets this general sentence.
    default:
        return QStringLiteral("The sound device stopped working.");
    }
}

} // namespace lirabel
