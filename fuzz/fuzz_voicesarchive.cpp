// A voices file as anyone may have made it, through readVoicesArchiveBytes (the
// reader Import uses, here under smaller limits). Reading never faults; a refusal
// says why; an archive that is taken holds only takes of the manifest, each under
// a plain name in voices/, with a text, plain sound names, and the bytes of a WAV
// within the limits; and written again by the program it reads back the same.

#include "contentformat/safefile.h"
#include "fuzz_common.h"
#include "voices/voicesarchive.h"

using namespace lirabel;
using namespace lirabel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader asks the player's WAV reader through a temporary file: in memory.
    static const bool tmp = [] {
        qputenv("TMPDIR", QFile::encodeName(scratch()));
        return true;
    }();
    (void)tmp;
    ArchiveLimits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const std::optional<VoicesArchive> archive = readVoicesArchiveBytes(bytes, &why, limits);
    if (!archive) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    if (archive->takes.isEmpty() || !why.isEmpty())
        std::abort();
    qint64 total = 0;
    for (const ArchivedTake &t : archive->takes) {
        if (!t.file.startsWith(QLatin1String(VoicesArchiveFolder)) || !isSafeRelativeName(t.file) ||
            !t.file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) || t.text.trimmed().isEmpty() ||
            t.names.isEmpty() || !t.bytes.startsWith("RIFF") || t.bytes.size() > limits.maxEntryBytes)
            std::abort();
        for (const QString &n : t.names)
            if (!isSafeRelativeName(n) || n.contains(QLatin1Char('\t')) || n.contains(QLatin1Char('\n')))
                std::abort();
        total += t.bytes.size();
    }
    if (total > limits.maxTotalBytes)
        std::abort();

    // The program's own writing of what was read reads back the same.
    const QByteArray again = writeVoicesArchive(*archive, &why);
    if (again.isEmpty())
        std::abort();
    ArchiveLimits roomy = limits;
    roomy.maxTotalBytes = limits.maxTotalBytes * 2;
    const std::optional<VoicesArchive> back = readVoicesArchiveBytes(again, &why, roomy);
    if (!back || back->program != archive->program || back->content != archive->content ||
        back->takes.size() != archive->takes.size())
        std::abort();
    for (qsizetype i = 0; i < back->takes.size(); ++i) {
        const ArchivedTake &a = archive->takes[i], &b = back->takes[i];
        if (a.file != b.file || a.text != b.text || a.names != b.names || a.bytes != b.bytes)
            std::abort();
    }
    return 0;
}
