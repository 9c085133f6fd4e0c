// A child's file of the class as anyone may have edited it. Reading it never
// faults; a refusal always says why; what is taken keeps the file's rules, and
// written again it reads back to the same file.

#include <cstdlib>

#include "classroom/child.h"
#include "contentformat/names.h"
#include "fuzz_common.h"

using namespace lirabel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Child c;
    QString why;
    if (!childFromJson(bytes, QStringLiteral("child01"), &c, &why)) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    if (c.name.isEmpty() || c.name != cleanChildName(c.name) || c.face < 1 || c.face > names::FaceCount ||
        c.games.size() > Child::MaxGames)
        std::abort();
    for (const TopicStats &t : c.topics)
        for (const ItemStats &s : t.items)
            if (s.asked < 0 || s.rightFirst < 0 || s.wrong < 0 || s.rightFirst > s.asked)
                std::abort();
    const QByteArray written = childToJson(c);
    Child again;
    if (!childFromJson(written, c.id, &again, &why) || childToJson(again) != written)
        std::abort();
    return 0;
}
