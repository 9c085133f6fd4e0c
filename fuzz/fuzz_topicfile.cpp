// A topic file as anyone may have edited it. Reading it never faults; a file that
// does not read leaves the topic loaded before whole; one that reads gives counts
// in range, and the same texts when written again in the program's own form.

#include "contentformat/topicfile.h"
#include "fuzz_common.h"
#include "topics/loadtopic.h"

using namespace lirabel;
using namespace lirabel::fuzz;

namespace {

bool writable(const QString &text) {
    return !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n');
}

// The program's form: counts and quoted texts, one record a line, CR LF.
std::optional<QByteArray> written(const TopicContent &t) {
    QString out = QString::number(t.wordCount) + QStringLiteral("\r\n");
    auto pair = [&](const QString &a, const QString &b) {
        if (!writable(a) || !writable(b))
            return false;
        out += u'"' + a + QStringLiteral("\",\"") + b + QStringLiteral("\"\r\n");
        return true;
    };
    for (int i = 0; i < t.wordCount; ++i)
        if (!pair(t.definite[i], t.indefinite[i]))
            return std::nullopt;
    out += QString::number(t.sentenceCount) + QStringLiteral("\r\n");
    for (int s = 0; s < t.sentenceCount; ++s)
        if (!pair(t.statements[s], t.questions[s]))
            return std::nullopt;
    return out.toUtf8();
}

bool same(const TopicContent &a, const TopicContent &b) {
    return a.wordCount == b.wordCount && a.sentenceCount == b.sentenceCount && a.definite == b.definite &&
           a.indefinite == b.indefinite && a.statements == b.statements && a.questions == b.questions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static State state;
    SharedState &s = state.s;
    static const bool good = [&] {
        const QByteArray pets = "2\r\n\"le chat\",\"un chat\"\r\n\"le chien\",\"un chien\"\r\n1\r\n\"Le chat dort.\","
                                "\"O\xf9 est le chat qui dort ?\"\r\n";
        writeFile(s.DataPath + QStringLiteral("Pets.txt"), reinterpret_cast<const uint8_t *>(pets.constData()),
                  size_t(pets.size()));
        return true;
    }();
    (void)good;

    // A good topic first, then the file under test in its place.
    s.TopicIndex = 0;
    SelectTopic(s);
    if (s.TopicCode != QStringLiteral("Pets") || !LoadTopic(s) || s.WordCount != 2 || s.SentenceCount != 1)
        std::abort();
    const auto words = s.DefiniteWords;
    const auto statements = s.SentenceStatements;
    s.TopicCode = QStringLiteral("Fuzzed");
    writeFile(s.DataPath + QStringLiteral("Fuzzed.txt"), data, size);
    if (!LoadTopic(s)) {
        if (!s.TopicCode.isEmpty() || s.TopicIndex != -1 || s.WordCount != 2 || s.SentenceCount != 1 ||
            s.DefiniteWords != words || s.SentenceStatements != statements)
            std::abort();
        return 0;
    }
    if (s.WordCount < 0 || s.WordCount > MaxWords || s.SentenceCount < 0 || s.SentenceCount > MaxSentences)
        std::abort();

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto content = parseTopicFile(bytes.left(MaxTopicFileBytes));
    if (!content)
        std::abort(); // LoadTopic read it
    if (const auto again = written(*content)) {
        const auto reread = parseTopicFile(*again);
        if (!reread || !same(*reread, *content))
            std::abort();
    }
    return 0;
}
