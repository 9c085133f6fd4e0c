/*
 * Keeps the made question takes in a voices folder in step with the teacher's recordings.
 * questionWord recognises a question item by its "Trouve … ." shape and the group item it asks
 * for; itemsToRecord and saidTextsWithLead shape what the window lists and names. makeQuestions
 * finds her takes through a VoiceFolder, reads them with monoSamples, joins lead, pause and word,
 * and writes each question with a text file whose second line marks it as made, so a later run can
 * tell made takes from ones she recorded whole.
 */
#include "voices/questiontakes.h"

#include <QSet>

#include "contentformat/safefile.h"
#include "core/voicefolder.h"
#include "platform/soundfile.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"
#include "voices/voicetake.h"

namespace lirabel {

namespace {

// The second line of a made question's text: what it was made of.
const QString MadeOf = QStringLiteral("made of: ");
// A take longer than this is not a word (TakeCapture stops far sooner).
constexpr qint64 MaxTakeSeconds = 60;

// A playable file's sound, mono at VoiceRate; empty when it cannot be read.
std::vector<qint16> monoSamples(const QString &path) {
    // A file with no channel or no rate gives no samples, as one that cannot be opened does.
    const std::unique_ptr<detail::SoundFile> f = detail::SoundFile::open(path);
    if (!f || f->channels() < 1 || f->sampleRate() < 1)
        return {};
    const int channels = f->channels();
    std::vector<qint16> mono, slice(size_t(detail::kReadFrames) * size_t(channels));
    // The cap is checked before each slice, so up to one slice beyond MaxTakeSeconds may still be
    // read.
    const qint64 most = MaxTakeSeconds * f->sampleRate();
    while (qint64(mono.size()) < most) {
        const qint64 got = f->read(slice.data(), detail::kReadFrames);
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += slice[size_t(i * channels + c)];
            // Channels are averaged with integer division: a stereo frame of 100 and -51 gives 24.
            mono.push_back(qint16(sum / channels));
        }
    }
    if (f->sampleRate() == VoiceRate || mono.empty())
        return mono;
    // Another rate (a colleague's file): brought to the voices' by straight lines.
    const double step = double(f->sampleRate()) / VoiceRate;
    // With 1000 samples and step 2 there are 500 out, output i read at source 2i with frac 0; with
    // step 1.5, output 1 falls at 1.5 and is the mean of mono[1] and mono[2]. At the last source
    // sample, next repeats it, so nothing past the end is read.
    std::vector<qint16> out(size_t(double(mono.size()) / step));
    for (size_t i = 0; i < out.size(); ++i) {
        const double at = double(i) * step;
        const auto j = size_t(at);
        const double frac = at - double(j);
        const double next = j + 1 < mono.size() ? mono[j + 1] : mono[j];
        out[i] = qint16(std::lround(mono[j] * (1 - frac) + next * frac));
    }
    return out;
}

// The text file kept beside a take, empty when there is none.
QString takeText(const QString &takePath) {
    // A missing or unreadable text file gives an empty string, as an empty one does.
    const auto bytes = readRegularFile(takePath + QLatin1String(TakeTextSuffix), MaxTakeTextBytes);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

} // namespace

QString questionWord(const VoiceItem &item, const VoiceGroup &group) {
    const QString text = saidKey(item.text);
    const QString lead = QLatin1String(QuestionLead) + QLatin1Char(' ');
    // The key of the text must start with the lead and a space and end with a period: "Trouve un
    // chat." gives "un chat"; "Trouve." or a text without the final period is no question.
    if (!text.startsWith(lead) || !text.endsWith(QLatin1Char('.')))
        return {};
    const QString word = text.mid(lead.size()).chopped(1).trimmed();
    for (const VoiceItem &other : group.items)
        if (&other != &item && !word.isEmpty() && saidKey(other.text) == word)
            return other.text;
    return {};
}

QList<VoiceGroup> itemsToRecord(const QList<VoiceGroup> &groups) {
    QList<VoiceGroup> out;
    bool made = false;
    for (const VoiceGroup &g : groups) {
        VoiceGroup kept{g.title, g.code, {}};
        for (const VoiceItem &item : g.items) {
            if (questionWord(item, g).isEmpty())
                kept.items.append(item);
            else
                made = true;
        }
        out.append(kept);
    }
    // The lead is added once, to the last group, and only when a question was left out; its one
    // name is the file the lead is kept under.
    if (made && !out.isEmpty())
        out.last().items.append({QString::fromLatin1(QuestionLead), {QString::fromLatin1(QuestionLeadName)}});
    return out;
}

QHash<QString, QString> saidTextsWithLead(const QList<VoiceGroup> &groups) {
    QHash<QString, QString> texts = saidTexts(groups);
    texts.insert(QString::fromLatin1(QuestionLeadName), QString::fromLatin1(QuestionLead));
    return texts;
}

bool makeQuestions(const QString &root, const QList<VoiceGroup> &groups, const QStringList &words, QString *why) {
    VoiceFolder mine;
    mine.setRoot(root);
    mine.setSaidTexts(saidTextsWithLead(groups));
    const QString leadPath = mine.findMine(QString::fromLatin1(QuestionLeadName));
    // Without her lead take no question gets a sound, so every made one is removed below.
    const std::vector<qint16> lead = leadPath.isEmpty() ? std::vector<qint16>() : monoSamples(leadPath);
    QSet<QString> only;
    for (const QString &w : words)
        only.insert(saidKey(w));

    QList<TakeFile> made;
    QStringList gone;
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &question : g.items) {
            const QString word = questionWord(question, g);
            // An empty set means every question; otherwise the asked word must match one of words
            // by key.
            if (word.isEmpty() || (!only.isEmpty() && !only.contains(saidKey(word))))
                continue;
            QString wordPath;
            // The first name, among the items saying the word, that she has a take for supplies
            // the word's sound.
            for (const VoiceItem &item : g.items)
                if (saidKey(item.text) == saidKey(word))
                    for (const QString &n : item.names)
                        if (wordPath.isEmpty())
                            wordPath = mine.findMine(n);
            std::vector<qint16> sound;
            if (!lead.empty() && !wordPath.isEmpty()) {
                if (const std::vector<qint16> said = monoSamples(wordPath); !said.empty()) {
                    sound = lead;
                    // The resize pads with zero samples: QuestionPauseMs of quiet at VoiceRate.
                    sound.resize(sound.size() + size_t(VoiceRate * QuestionPauseMs / 1000));
                    sound.insert(sound.end(), said.begin(), said.end());
                }
            }
            const QByteArray bytes = sound.empty() ? QByteArray() : wavFile(sound);
            // The second line ("made of: Trouve + un chat") marks the take as made, and wasMade
            // reads it back on later runs.
            const QByteArray text = (question.text + QLatin1Char('\n') + MadeOf + QLatin1String(QuestionLead) +
                                     QStringLiteral(" + ") + word + QLatin1Char('\n'))
                                        .toUtf8();
            for (const QString &n : question.names) {
                const QString path = mine.findMine(n);
                const bool wasMade = !path.isEmpty() && takeText(path).section(QLatin1Char('\n'), 1).startsWith(MadeOf);
                // A take whose text lacks that mark is her own, never overwritten or removed here.
                if (!path.isEmpty() && !wasMade)
                    continue; // a question she recorded herself, whole
                if (bytes.isEmpty()) {
                    if (wasMade)
                        gone << n << n + QLatin1String(TakeTextSuffix);
                    continue;
                }
                // A made take whose sound and text are both unchanged is not written again.
                if (wasMade && readRegularFile(path, bytes.size()) == bytes && takeText(path).toUtf8() == text)
                    continue;
                made.append({n, bytes});
                made.append({n + QLatin1String(TakeTextSuffix), text});
            }
        }
    // All new files are saved in one call; if that fails, nothing is removed.
    if (!made.isEmpty() && !saveTakeFiles(root, made, why))
        return false;
    return gone.isEmpty() || removeTake(root, gone, why);
}

} // namespace lirabel
