/*
 * Counts a sound as music when its name matches a tune name, in any case.
 */
#include "loudness.h"

#include "sources.h"

namespace lirabel::content {

bool isMusicSound(const QString &name) {
    return tuneNames().contains(name, Qt::CaseInsensitive);
}

} // namespace lirabel::content
