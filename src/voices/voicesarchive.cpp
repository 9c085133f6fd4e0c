/*
 * Reads and writes voices files: a gzip-compressed tar holding a manifest, the recordings under
 * voices/, and at most one teacher topic's files under topic/. Writing puts the manifest first,
 * then each take in list order, then the topic files, through one writer fed either from memory or
 * from files on disk. Reading walks every entry once and refuses links, devices, duplicates,
 * unplain names and anything over the limits before keeping its bytes. It then parses the manifest
 * and matches each take it lists to a file, converting recordings of another format to the kept
 * form. A take without its file, or a file no take lists, refuses the whole; each refusal returns
 * no archive and leaves a sentence in why when why is given.
 */
#include "voices/voicesarchive.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <archive.h>
#include <archive_entry.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "contentformat/safefile.h"
#include "core/voicefolder.h"
#include "platform/soundfile.h"
#include "voices/voicetake.h"

namespace lirabel {

namespace {

// Kept takes are written at TakeRate and stored in a voices folder at VoiceRate, so a change to
// either rate alone fails the build instead of mislabelling recordings.
static_assert(VoiceRate == TakeRate, "the window's takes are what a voices folder holds");

// The manifest names a few thousand takes at most.
constexpr qint64 MaxManifestBytes = qint64(4) << 20;
// Counted in QChar units; cleanName refuses a longer name outright, before splitting it.
constexpr qsizetype MaxNameLength = 1024;
// The manifest's first line is this text followed directly by the format number; the trailing
// space is the only separator.
const QByteArray Magic = "lirabel voices ";

// Every refusal goes through here, so each caller may pass a null why.
void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

// Deleters for unique_ptr, so every early return frees the libarchive handle or entry.
struct ArchiveFree {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct ArchiveWriteFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// libarchive may hold no message; the fallback keeps each refusal a whole sentence.
QString errorOf(archive *a) {
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// Only C0 controls and DEL count; a tab (0x09) counts, so no name can carry the manifest's field
// separator.
bool hasControl(const QString &s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A relative name from outside, with "." components and doubled or trailing
// slashes dropped; empty when it is absolute, climbs, or holds control characters.
QString cleanName(const QString &name) {
    // Checked before splitting, so an empty result is ambiguous; readOpened tells the reasons
    // apart itself.
    if (name.isEmpty() || name.size() > MaxNameLength || !isSafeRelativeName(name) || hasControl(name))
        return {};
    // Example: "voices//./a.wav/" splits to "voices", ".", "a.wav"; dropping "." gives
    // "voices/a.wav". A name of only "." parts, such as "./", comes out empty.
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('/'));
}

// Curly quotes around at most the first 200 characters, so a long name keeps the message short.
QString quoted(const QString &name) {
    return QStringLiteral("\u201C%1\u201D").arg(name.left(200));
}

// Case-insensitive: "A.WAV" passes.
bool isWavName(const QString &name) {
    return name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

// Empty when the name is fine, otherwise a phrase to follow the quoted name. The part after
// voices/ must already be in cleaned form, so "voices/./a.wav" or "voices//a.wav" is refused
// rather than cleaned; subfolders such as "voices/x/a.wav" pass.
QString fileFault(const QString &file) {
    if (!file.startsWith(QLatin1String(VoicesArchiveFolder)))
        return QStringLiteral("is not in the voices/ folder of the file");
    const QString rest = file.mid(qsizetype(qstrlen(VoicesArchiveFolder)));
    if (rest.isEmpty() || cleanName(rest) != rest)
        return QStringLiteral("is not a plain name");
    if (!isWavName(rest))
        return QStringLiteral("is not a .wav file");
    return {};
}

// A prefix test only; the rest of the name is checked against the manifest's topic code once the
// manifest is read.
bool isTopicName(const QString &name) {
    return name.startsWith(QLatin1String(TopicArchiveFolder));
}

// A take as the program keeps it (voicefolder.h): the bytes when they are a WAV
// file the program plays whole, converted to 16-bit mono at TakeRate when they
// are of another format, or why they are refused (too long, or no recording).
// One of another format is asked of the player's own reader through a private
// temporary file.
QString asKeptTake(QTemporaryFile &scratch, QByteArray &bytes) {
    // Fewer than 12 bytes, or no RIFF and WAVE marks at bytes 0 and 8, is refused before any file
    // is written.
    const QString notARecording = QStringLiteral("is not a recording: not a WAV file that plays whole");
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return notARecording;
    const qint64 maxFrames = qint64(MaxTakeSeconds) * TakeRate;
    // A take the window made is known from its headers, without a file.
    if (detail::soundBytesFit(bytes, TakeRate, maxFrames))
        return {};
    // One scratch file serves every take of an archive: opened once, then emptied and rewritten
    // for each.
    if (!scratch.isOpen() && !scratch.open())
        return notARecording;
    // Emptied first so a shorter take leaves no tail of the one before.
    if (!scratch.resize(0) || !scratch.seek(0) || scratch.write(bytes) != bytes.size() || !scratch.flush())
        return notARecording;
    const QString path = scratch.fileName();
    if (!detail::soundFileUsable(path))
        return notARecording;
    {
        // The block ends the opened file before decode reads the same path again.
        const auto file = detail::SoundFile::open(path);
        if (!file)
            return notARecording;
        // Rounded up for the message: 100001 frames at 48000 Hz give (100001 + 47999) / 48000 = 3
        // s. The test below compares frames, so a file exactly at the limit passes.
        const qint64 seconds = (file->framesClaimed() + file->sampleRate() - 1) / file->sampleRate();
        if (file->framesClaimed() > qint64(MaxTakeSeconds) * file->sampleRate())
            return QStringLiteral("lasts %1 s, longer than the %2 s a recording may last")
                .arg(seconds)
                .arg(MaxTakeSeconds);
    }
    int rate = 0, channels = 0;
    // Interleaved 16-bit samples, so frames are bytes / (2 × channels): 96000 bytes of stereo make
    // 24000 frames.
    const std::optional<QByteArray> pcm = detail::decode(path, &rate, &channels);
    if (!pcm || channels < 1)
        return notARecording;
    std::vector<qint16> mono = asTakeSamples(reinterpret_cast<const qint16 *>(pcm->constData()),
                                             pcm->size() / qsizetype(sizeof(qint16) * channels), channels, rate);
    if (mono.empty())
        return notARecording;
    // The length test used the frames the header claims; decoding may give more, so the result is
    // cut to the limit too.
    mono.resize(std::min<size_t>(mono.size(), size_t(maxFrames)));
    // bytes is the caller's own copy and is replaced here, so the converted take is what gets
    // stored.
    bytes = wavFile(mono, TakeRate);
    return {};
}

// Entries come in one pass and the manifest may be anywhere, so every file is held in memory until
// the end: voices/ files by cleaned name, topic files in order, seen for duplicates, total for all
// bytes read.
std::optional<VoicesArchive> readOpened(archive *a, QString *why, const ArchiveLimits &limits) {
    QByteArray manifest;
    bool haveManifest = false;
    QHash<QString, QByteArray> files;
    QList<ArchivedFile> topicFiles;
    QSet<QString> seen;
    qint64 total = 0;
    int count = 0;
    const auto refuse = [&](const QString &text) -> std::optional<VoicesArchive> {
        say(why, text);
        return std::nullopt;
    };
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF)
            break;
        // Warnings pass; a failure on the first header means it is not a tar.gz at all, a later
        // one that it is damaged.
        if (r < ARCHIVE_WARN)
            return refuse(
                count == 0 ? QStringLiteral("it is not a Lirabel voices file (a .tar.gz): %1").arg(errorOf(a))
                           : QStringLiteral("it is damaged after its first %1 entries: %2").arg(count).arg(errorOf(a)));
        // Counted before any other check, folders included, so a flood of entries stops early.
        if (++count > limits.maxEntries)
            return refuse(QStringLiteral("it holds more than %1 entries").arg(limits.maxEntries));
        // The UTF-8 name when libarchive has one, else the raw name taken as UTF-8.
        const char *utf8 = archive_entry_pathname_utf8(entry);
        const char *raw = utf8 ? utf8 : archive_entry_pathname(entry);
        const QString given = raw ? QString::fromUtf8(raw) : QString();
        if (given.isEmpty())
            return refuse(QStringLiteral("entry %1 has no name").arg(count));
        // Tested apart from isSafeRelativeName so the message says which fault it is.
        if (given.startsWith(QLatin1Char('/')))
            return refuse(QStringLiteral("%1 is an absolute name").arg(quoted(given)));
        if (!isSafeRelativeName(given))
            return refuse(QStringLiteral("%1 climbs out of the folder (\"..\")").arg(quoted(given)));
        const QString name = cleanName(given);
        // cleanName gives no reason; these tests recover the specific ones. An empty name from "."
        // parts alone goes on to the folder case or to the no-name refusal below.
        if (name.isEmpty() && given.size() > MaxNameLength)
            return refuse(
                QStringLiteral("entry %1 has a name longer than %2 characters").arg(count).arg(MaxNameLength));
        if (name.isEmpty() && hasControl(given))
            return refuse(QStringLiteral("%1 has control characters in its name").arg(quoted(given)));
        // A hard-link entry can carry the regular-file type, so it is checked before the type.
        if (archive_entry_hardlink(entry))
            return refuse(QStringLiteral("%1 is a hard link").arg(quoted(given)));
        const mode_t type = archive_entry_filetype(entry);
        if (archive_entry_symlink(entry) || type == AE_IFLNK)
            return refuse(QStringLiteral("%1 is a symbolic link").arg(quoted(given)));
        if (type == AE_IFCHR || type == AE_IFBLK)
            return refuse(QStringLiteral("%1 is a device").arg(quoted(given)));
        if (type == AE_IFIFO)
            return refuse(QStringLiteral("%1 is a FIFO").arg(quoted(given)));
        if (type == AE_IFSOCK)
            return refuse(QStringLiteral("%1 is a socket").arg(quoted(given)));
        // Nothing is kept for a folder; only the names a voices file uses may appear.
        if (type == AE_IFDIR) {
            // Folders are made as their files need them; "." is the top itself.
            if (!name.isEmpty() && name != QLatin1String("voices") && name != QLatin1String("topic") &&
                !name.startsWith(QLatin1String(VoicesArchiveFolder)) && !isTopicName(name))
                return refuse(QStringLiteral("%1 is not part of a voices file").arg(quoted(given)));
            continue;
        }
        if (type != AE_IFREG)
            return refuse(QStringLiteral("%1 is not a file or a folder").arg(quoted(given)));
        if (name.isEmpty())
            return refuse(QStringLiteral("entry %1 has no name").arg(count));
        // Sparse entries are refused whole.
        if (archive_entry_sparse_count(entry) > 0)
            return refuse(QStringLiteral("%1 is a sparse file").arg(quoted(given)));
        const bool isManifest = name == QLatin1String(VoicesManifestName);
        // Anything but the manifest and topic/ must be a .wav under voices/.
        if (!isManifest && !isTopicName(name)) {
            if (const QString fault = fileFault(name); !fault.isEmpty())
                return refuse(QStringLiteral("%1 %2").arg(quoted(given), fault));
        }
        // Keyed on the cleaned name, so "voices/a.wav" and "voices/./a.wav" are the same file
        // twice.
        if (seen.contains(name))
            return refuse(QStringLiteral("%1 is in it twice").arg(quoted(given)));
        seen.insert(name);
        // The manifest's cap is the smaller of 4 MiB and the entry limit.
        const qint64 cap = isManifest ? std::min(MaxManifestBytes, limits.maxEntryBytes) : limits.maxEntryBytes;
        // The header's word first, before a byte is read...
        if (archive_entry_size_is_set(entry)) {
            const qint64 declared = archive_entry_size(entry);
            if (declared < 0 || declared > cap)
                return refuse(QStringLiteral("%1 declares %2 bytes, more than the %3 allowed")
                                  .arg(quoted(given))
                                  .arg(declared)
                                  .arg(cap));
            // Written as a subtraction so it cannot overflow: with maxTotalBytes 100, total 90 and
            // declared 20, 20 > 10 refuses.
            if (declared > limits.maxTotalBytes - total)
                return refuse(QStringLiteral("its files together are larger than %1 bytes").arg(limits.maxTotalBytes));
        }
        // ...then what comes, counted: a header may lie.
        QByteArray bytes;
        // 64 KiB on the stack, reused for every entry.
        char block[65536];
        for (;;) {
            const la_ssize_t got = archive_read_data(a, block, sizeof block);
            if (got == 0)
                break;
            if (got < 0)
                return refuse(QStringLiteral("%1 is damaged: %2").arg(quoted(given), errorOf(a)));
            // Checked before appending, so bytes never grows past cap and total never past
            // maxTotalBytes.
            if (bytes.size() + got > cap)
                return refuse(QStringLiteral("%1 is larger than the %2 bytes allowed").arg(quoted(given)).arg(cap));
            if (total + got > limits.maxTotalBytes)
                return refuse(QStringLiteral("its files together are larger than %1 bytes").arg(limits.maxTotalBytes));
            bytes.append(block, qsizetype(got));
            total += got;
        }
        if (isManifest) {
            manifest = bytes;
            haveManifest = true;
        } else if (isTopicName(name)) {
            // Kept without the prefix: "topic/Data/My1.txt" becomes "Data/My1.txt".
            topicFiles.append({name.mid(qsizetype(qstrlen(TopicArchiveFolder))), bytes});
        } else {
            files.insert(name, bytes);
        }
    }
    // Only now can the manifest be missing, since it may be the last entry.
    if (!haveManifest)
        return refuse(
            QStringLiteral("it has no %1: it was not made by Lirabel's Export").arg(QLatin1String(VoicesManifestName)));
    QString fault;
    std::optional<VoicesArchive> result = parseVoicesManifest(manifest, &fault);
    if (!result)
        return refuse(QStringLiteral("its %1 %2").arg(QLatin1String(VoicesManifestName), fault));
    // Without a topic record any topic file is refused; with one, each must be among that topic's
    // files.
    for (const ArchivedFile &f : topicFiles) {
        const QString fault =
            result->topic.isEmpty()
                ? QStringLiteral("belongs to no topic of its %1").arg(QLatin1String(VoicesManifestName))
                : topicFileFault(f.name, result->topic);
        if (!fault.isEmpty())
            return refuse(QStringLiteral("%1 %2").arg(quoted(TopicArchiveFolder + f.name), fault));
    }
    if (!result->topic.isEmpty()) {
        // Data/<code>.txt and Data/<code>.ini are required; the other topic files are optional.
        for (const QString &needed : {QStringLiteral("Data/%1.txt"), QStringLiteral("Data/%1.ini")})
            if (std::none_of(topicFiles.begin(), topicFiles.end(),
                             [&](const ArchivedFile &f) { return f.name == needed.arg(result->topic); }))
                return refuse(QStringLiteral("its topic has no %1").arg(quoted(needed.arg(result->topic))));
        result->topicFiles = topicFiles;
    }
    QTemporaryFile scratch;
    // Each listed take takes its file out of files, so what remains afterwards is what no take
    // lists.
    for (ArchivedTake &take : result->takes) {
        const auto found = files.find(take.file);
        if (found == files.end())
            return refuse(QStringLiteral("%1 is listed in its %2 but missing")
                              .arg(quoted(take.file), QLatin1String(VoicesManifestName)));
        // May rewrite the stored bytes into the kept form before they are copied into the take.
        if (const QString fault = asKeptTake(scratch, *found); !fault.isEmpty())
            return refuse(QStringLiteral("%1 %2").arg(quoted(take.file), fault));
        take.bytes = *found;
        files.erase(found);
    }
    // Sorted because hash order varies, so the same archive always names the same extra file.
    if (!files.isEmpty()) {
        QStringList extra = files.keys();
        extra.sort();
        return refuse(
            QStringLiteral("%1 is not listed in its %2").arg(quoted(extra.first()), QLatin1String(VoicesManifestName)));
    }
    return result;
}

// libarchive's write callback; reports the whole length written, so writing to memory never comes
// up short.
la_ssize_t appendTo(archive *, void *data, const void *buffer, size_t length) {
    static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

} // namespace

// One record per line, fields split by tabs: the magic line, program, content, one line per take
// ("take", file, text, then each sound name), and a topic line only when there is a topic. program
// and content are always written, as parseVoicesManifest requires both.
QByteArray voicesManifest(const VoicesArchive &archive) {
    QByteArray text = Magic + QByteArray::number(VoicesArchiveFormat) + '\n';
    text += "program\t" + archive.program.toUtf8() + '\n';
    text += "content\t" + archive.content.toUtf8() + '\n';
    for (const ArchivedTake &t : archive.takes) {
        text += "take\t" + t.file.toUtf8() + '\t' + t.text.toUtf8();
        for (const QString &n : t.names)
            text += '\t' + n.toUtf8();
        text += '\n';
    }
    if (!archive.topic.isEmpty())
        text += "topic\t" + archive.topic.toUtf8() + '\n';
    return text;
}

bool isTeacherTopicCode(const QString &code) {
    // "My" and one to three digits: "My7" and "My120" pass, "My1234" and "my1" do not.
    static const QRegularExpression pattern(QStringLiteral("^My[0-9]{1,3}$"));
    return pattern.match(code).hasMatch();
}

QString topicFileFault(const QString &name, const QString &code) {
    if (cleanName(name) != name)
        return QStringLiteral("is not a plain name");
    if (name == QStringLiteral("Data/%1.txt").arg(code) || name == QStringLiteral("Data/%1.ini").arg(code) ||
        name == QStringLiteral("said/topic-%1.txt").arg(code) ||
        name == QStringLiteral("Pictures/Menu/%1.jpg").arg(code) ||
        name == QStringLiteral("Pictures/Menu/%1@2x.jpg").arg(code))
        return {};
    const QRegularExpression picture(QStringLiteral("^Pictures/%1/%1[0-9]{1,3}a?(@2x)?\\.jpg$").arg(code));
    if (picture.match(name).hasMatch())
        return {};
    return QStringLiteral("is not one of the files of topic %1").arg(code);
}

std::optional<VoicesArchive> parseVoicesManifest(const QByteArray &bytes, QString *why) {
    const auto refuse = [&](const QString &text) -> std::optional<VoicesArchive> {
        say(why, text);
        return std::nullopt;
    };
    // A decoding error or a NUL refuses the whole manifest.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError() || text.contains(QChar(0)))
        return refuse(QStringLiteral("is not UTF-8 text"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A carriage return ending a line is dropped, so CRLF manifests read the same.
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    const QString magic = QString::fromLatin1(Magic);
    if (lines.isEmpty() || !lines.first().startsWith(magic))
        return refuse(QStringLiteral("does not begin with \"%1%2\"").arg(magic).arg(VoicesArchiveFormat));
    bool numeric = false;
    // The rest of the first line must be a whole number of at least 1; a number above the format
    // this build reads is refused with its own message.
    const int format = lines.first().mid(magic.size()).toInt(&numeric);
    if (!numeric || format < 1)
        return refuse(QStringLiteral("does not begin with \"%1%2\"").arg(magic).arg(VoicesArchiveFormat));
    if (format > VoicesArchiveFormat)
        return refuse(QStringLiteral("is of format %1, made by a newer Lirabel; this one reads format %2")
                          .arg(format)
                          .arg(VoicesArchiveFormat));
    VoicesArchive archive;
    bool haveProgram = false, haveContent = false;
    QSet<QString> files;
    // Lines are counted from 1 in messages, so index i is reported as i + 1.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        const QString where = QStringLiteral("line %1").arg(i + 1);
        // Tabs are gone after the split, so this catches the other control characters in any
        // field.
        if (std::any_of(f.begin(), f.end(), [](const QString &s) { return hasControl(s); }))
            return refuse(QStringLiteral("has control characters on %1").arg(where));
        // program and content each appear once, with exactly one value.
        if (f[0] == QLatin1String("program") || f[0] == QLatin1String("content")) {
            bool &have = f[0] == QLatin1String("program") ? haveProgram : haveContent;
            if (f.size() != 2 || have)
                return refuse(QStringLiteral("has a bad %1 record on %2").arg(f[0], where));
            have = true;
            (f[0] == QLatin1String("program") ? archive.program : archive.content) = f[1];
            continue;
        }
        if (f[0] == QLatin1String("topic")) {
            // At most one topic record, and its code must be a teacher's code.
            if (f.size() != 2 || !archive.topic.isEmpty() || !isTeacherTopicCode(f[1]))
                return refuse(QStringLiteral("has a bad topic record on %1").arg(where));
            archive.topic = f[1];
            continue;
        }
        if (f[0] != QLatin1String("take"))
            continue; // a record of a later version
        // At least four fields: the record name, file, text and one sound name.
        if (f.size() < 4)
            return refuse(QStringLiteral("has a take without its file, text or names on %1").arg(where));
        ArchivedTake take;
        take.file = f[1];
        take.text = f[2];
        if (const QString fault = fileFault(take.file); !fault.isEmpty())
            return refuse(QStringLiteral("names %1 on %2, which %3").arg(quoted(take.file), where, fault));
        if (files.contains(take.file))
            return refuse(QStringLiteral("names %1 twice").arg(quoted(take.file)));
        files.insert(take.file);
        if (take.text.trimmed().isEmpty())
            return refuse(QStringLiteral("has a take without its text on %1").arg(where));
        // Each sound name must be a plain .wav name, such as "a.wav".
        for (qsizetype n = 3; n < f.size(); ++n) {
            if (cleanName(f[n]) != f[n] || !isWavName(f[n]))
                return refuse(
                    QStringLiteral("has a sound name %1 on %2 that is not a plain .wav name").arg(quoted(f[n]), where));
            take.names << f[n];
        }
        archive.takes.append(take);
    }
    if (!haveProgram || !haveContent)
        return refuse(QStringLiteral("lacks its %1 record")
                          .arg(haveProgram ? QStringLiteral("content") : QStringLiteral("program")));
    // An archive must carry at least one take or a topic.
    if (archive.takes.isEmpty() && archive.topic.isEmpty())
        return refuse(QStringLiteral("lists no recording"));
    return archive;
}

namespace {

// Writes the manifest, then each take with the bytes bytesOf(i) gives as it is
// written, on an archive opened by open(a).
bool writeArchive(const std::function<int(archive *)> &open, const VoicesArchive &voices,
                  const std::function<std::optional<QByteArray>(qsizetype, QString *)> &bytesOf, QString *why) {
    // gzip over restricted pax tar; any setup failure, or the open callback failing, stops before
    // anything is written.
    std::unique_ptr<archive, ArchiveWriteFree> a(archive_write_new());
    if (!a || archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
        // A block is padded only at the end.
        archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK || open(a.get()) != ARCHIVE_OK) {
        say(why, a ? errorOf(a.get()) : QStringLiteral("out of memory"));
        return false;
    }
    // One modification time for every entry of the archive.
    const time_t now = time_t(QDateTime::currentSecsSinceEpoch());
    // Each entry is a regular 0644 file with its size set before its data; a short data write
    // counts as a failure.
    const auto add = [&](const QString &name, const QByteArray &bytes) {
        std::unique_ptr<archive_entry, EntryFree> e(archive_entry_new());
        archive_entry_set_pathname_utf8(e.get(), name.toUtf8().constData());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), bytes.size());
        archive_entry_set_mtime(e.get(), now, 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
            archive_write_data(a.get(), bytes.constData(), size_t(bytes.size())) != bytes.size()) {
            say(why, QStringLiteral("%1 could not be added: %2").arg(name, errorOf(a.get())));
            return false;
        }
        return true;
    };
    if (!add(QString::fromLatin1(VoicesManifestName), voicesManifest(voices)))
        return false;
    // bytesOf is asked for one take at a time as it is written, so reading from disk holds one
    // take's bytes at once.
    for (qsizetype i = 0; i < voices.takes.size(); ++i) {
        QString reason;
        const std::optional<QByteArray> bytes = bytesOf(i, &reason);
        if (!bytes) {
            say(why, QStringLiteral("%1 could not be read: %2").arg(voices.takes[i].file, reason));
            return false;
        }
        if (!add(voices.takes[i].file, *bytes))
            return false;
    }
    for (const ArchivedFile &f : voices.topicFiles)
        if (!add(TopicArchiveFolder + f.name, f.bytes))
            return false;
    // Closing writes the gzip end; a failure here leaves the output incomplete.
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        say(why, errorOf(a.get()));
        return false;
    }
    return true;
}

} // namespace

// The archive in memory from each take's own bytes; an empty array when writing failed.
QByteArray writeVoicesArchive(const VoicesArchive &voices, QString *why) {
    QByteArray out;
    const bool written = writeArchive(
        [&out](archive *a) { return archive_write_open2(a, &out, nullptr, appendTo, nullptr, nullptr); }, voices,
        [&voices](qsizetype i, QString *) { return std::optional<QByteArray>(voices.takes[i].bytes); }, why);
    return written ? out : QByteArray();
}

// To an open descriptor, with take i read from paths[i], up to maxEntryBytes, as it is written;
// paths runs parallel to voices.takes.
bool writeVoicesArchiveFrom(int fd, const VoicesArchive &voices, const QStringList &paths, qint64 maxEntryBytes,
                            QString *why) {
    return writeArchive([fd](archive *a) { return archive_write_open_fd(a, fd); }, voices,
                        [&](qsizetype i, QString *reason) { return readRegularFile(paths[i], maxEntryBytes, reason); },
                        why);
}

std::optional<VoicesArchive> readVoicesArchiveBytes(const QByteArray &bytes, QString *why,
                                                    const ArchiveLimits &limits) {
    // The whole size is checked before libarchive sees a byte.
    if (bytes.size() > limits.maxTotalBytes) {
        say(why, QStringLiteral("it is larger than %1 bytes").arg(limits.maxTotalBytes));
        return std::nullopt;
    }
    std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    // Only gzip and tar are enabled, so any other format fails at open or at its first header.
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        say(why, QStringLiteral("it is not a Lirabel voices file (a .tar.gz): %1").arg(errorOf(a.get())));
        return std::nullopt;
    }
    return readOpened(a.get(), why, limits);
}

std::optional<VoicesArchive> readVoicesArchive(const QString &path, QString *why, const ArchiveLimits &limits) {
    QString reason;
    const int fd = openRegularDescriptor(path, &reason);
    if (fd < 0) {
        // The reason is phrased to follow "it".
        say(why, QStringLiteral("it %1").arg(reason));
        return std::nullopt;
    }
    struct stat st {};
    // The file's size on disk is held to the same total limit as the unpacked bytes, before any
    // reading.
    if (::fstat(fd, &st) != 0 || st.st_size > limits.maxTotalBytes) {
        ::close(fd);
        say(why, QStringLiteral("it is larger than %1 bytes").arg(limits.maxTotalBytes));
        return std::nullopt;
    }
    std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    std::optional<VoicesArchive> result;
    if (archive_read_open_fd(a.get(), fd, 65536) != ARCHIVE_OK)
        say(why, QStringLiteral("it is not a Lirabel voices file (a .tar.gz): %1").arg(errorOf(a.get())));
    else
        result = readOpened(a.get(), why, limits);
    // The reader is freed before the descriptor it reads from is closed.
    a.reset();
    ::close(fd);
    return result;
}

} // namespace lirabel
