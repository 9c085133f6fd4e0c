// A said list as anyone may have edited it, beside a content folder whose Sounds/
// holds a link leading out. Reading it never faults; every name it gives is a
// plain relative name whose file, where there is one, lies inside Sounds/; every
// item has a text and at least one name; and every line with a text is either
// given or reported as refused.

#include "contentformat/safefile.h"
#include "fuzz_common.h"
#include "voices/saidlist.h"

using namespace lirabel;
using namespace lirabel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QString content = scratch() + QStringLiteral("/said-content");
    static const QString said = content + QStringLiteral("/said");
    static const QString sounds = content + QStringLiteral("/Sounds");
    static const bool made = [] {
        QDir().mkpath(said);
        QDir().mkpath(sounds + QStringLiteral("/Pets"));
        QDir().mkpath(scratch() + QStringLiteral("/elsewhere"));
        writeFile(sounds + QStringLiteral("/Pets/Pets0.wav"), reinterpret_cast<const uint8_t *>("x"), 1);
        QFile::link(scratch() + QStringLiteral("/elsewhere"), sounds + QStringLiteral("/Out"));
        return true;
    }();
    (void)made;
    writeFile(said + QStringLiteral("/topic-Pets.txt"), data, size);

    QStringList refused;
    const QList<VoiceGroup> groups = readVoiceGroups(said, &refused);
    if (groups.size() != 33)
        std::abort();
    qsizetype given = 0;
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &item : g.items) {
            if (item.text.trimmed().isEmpty() || item.names.isEmpty())
                std::abort();
            for (const QString &name : item.names) {
                if (!isSafeRelativeName(name) || !staysInside(sounds, sounds + QLatin1Char('/') + name))
                    std::abort();
                ++given;
            }
        }
    // Each line with a text is given or refused, never lost without a word.
    qsizetype withText = 0;
    for (const QString &line : QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() >= 2 && !parts[1].trimmed().isEmpty())
            ++withText;
    }
    if (given + refused.size() != withText)
        std::abort();
    return 0;
}
