#pragma once
// A teacher's recordings in one file, to give to a colleague or to the school's
// administrator: a gzip-compressed tar archive (.tar.gz, POSIX pax entries, made
// and read with libarchive) holding
//
//   lirabel-voices.txt          the manifest, first
//   voices/<name>.wav           one WAV per recorded item, under one of its names
//
// The manifest is UTF-8 text, one record a line, fields separated by tabs:
//
//   lirabel voices 1
//   program <TAB> 0.1                       the Lirabel that wrote it
//   content <TAB> 3f9c...                   saidListsFingerprint of its content
//   take <TAB> voices/Pets/Pets0.wav <TAB> un chat <TAB> Pets/Pets0.wav <TAB> Pets/Pets100.wav
//   topic <TAB> My1                         a teacher's topic comes with it
//
// A topic's file (made by Export topic) also holds the topic's own files under
// topic/, laid out as in a content folder, and only those: Data/My1.txt,
// Data/My1.ini, said/topic-My1.txt, Pictures/Menu/My1.jpg (and @2x), and
// Pictures/My1/My1<digits>[a].jpg (and @2x). Its takes are those of the topic's
// texts; it may have none.
//
// A take line gives the file, what it says, and the sounds it stood for on the
// machine that wrote it; the text is what matches it to another machine's
// content. Records of other kinds are passed over, for later versions.
//
// An archive comes from someone else: it is read whole into memory under the
// limits below, checked, and refused with one sentence naming the entry at fault.
// Only regular files and folders are taken; a name that is absolute, climbs with
// "..", or is not the manifest or under voices/ is refused, and so are links of
// either kind, devices, FIFOs, sparse files, an entry declaring more than its
// limit (before a byte of it is read), and one that turns out longer than it
// declared (bytes are counted while reading). Every take must be a WAV file the
// program plays whole (platform/soundfile.h) of 20 s at most, and every file in
// voices/ a take of the manifest. A take of another format than the window's
// (16-bit mono at 22050 Hz, core/voicefolder.h) is read converted to it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lirabel {

struct ArchivedTake {
    QString file;      // its entry in the archive: "voices/Pets/Pets0.wav"
    QString text;      // what it says, as the caption writes it
    QStringList names; // the sounds it stood for where it was made, relative to Sounds/
    QByteArray bytes;  // the WAV file
};

// One of a topic's own files: its name below topic/ ("Data/My1.txt").
struct ArchivedFile {
    QString name;
    QByteArray bytes;
};

struct VoicesArchive {
    QString program; // the version of Lirabel that wrote it
    QString content; // the fingerprint of the said lists it was made for
    QList<ArchivedTake> takes;
    QString topic; // the code of the teacher's topic it holds; empty for none
    QList<ArchivedFile> topicFiles;
};

// A teacher's topic code: "My" and 1 to 3 digits.
bool isTeacherTopicCode(const QString &code);
// Why name (relative to a content folder) is not one of topic code's own files;
// empty when it is.
QString topicFileFault(const QString &name, const QString &code);

// What is read of an archive at most. A take the teachers' window makes is under
// a megabyte (20 s at most), a whole content's takes a few dozen.
struct ArchiveLimits {
    int maxEntries = 4096;
    qint64 maxEntryBytes = qint64(16) << 20;
    qint64 maxTotalBytes = qint64(256) << 20; // the file itself, and all its entries together
};

inline constexpr char VoicesManifestName[] = "lirabel-voices.txt";
inline constexpr char VoicesArchiveFolder[] = "voices/";
inline constexpr char TopicArchiveFolder[] = "topic/";
inline constexpr int VoicesArchiveFormat = 1;

// The archive's bytes; empty with a reason in why when libarchive fails.
QByteArray writeVoicesArchive(const VoicesArchive &archive, QString *why = nullptr);
// The same written to fd as it is made, each take read from its file (paths[i]
// for archive.takes[i], whose bytes are not used) while it is written: one take
// in memory at a time. False with a reason in why.
bool writeVoicesArchiveFrom(int fd, const VoicesArchive &archive, const QStringList &paths, qint64 maxEntryBytes,
                            QString *why = nullptr);

// The archive at path (a regular file), or nothing and why it was refused.
std::optional<VoicesArchive> readVoicesArchive(const QString &path, QString *why = nullptr,
                                               const ArchiveLimits &limits = {});
// The same from bytes in memory.
std::optional<VoicesArchive> readVoicesArchiveBytes(const QByteArray &bytes, QString *why = nullptr,
                                                    const ArchiveLimits &limits = {});

// The manifest's text for an archive, and the reverse (takes without bytes).
QByteArray voicesManifest(const VoicesArchive &archive);
std::optional<VoicesArchive> parseVoicesManifest(const QByteArray &text, QString *why = nullptr);

} // namespace lirabel
