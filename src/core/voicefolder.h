#pragma once
// A teacher's own recordings: a folder laid out like Sounds/ whose files are
// played in place of the bundled ones of the same name. Each of its folders is
// listed once and the listing kept, so an empty or absent voices folder costs
// one directory read per folder used, and a sound costs no look-up at all.
//
// A recording belongs to what it says, not to its file name: two contents may
// give the same name to different words. Beside each take lies its text
// ("Pets/Pets0.wav.txt" holding "un chat"), and a take plays only where the
// content in use says that same text under that name. A take without its text
// (one recorded before takes carried theirs) is taken as saying what the content
// says; in a content without said lists, takes play by name.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace lirabel {

// What a recording in a voices folder must be to be played, as the voices
// window makes it: a 16-bit mono WAV at 22050 Hz of 20 s at most. A longer one,
// or one of another format, would hold the page (which waits by a sound's size)
// far longer than any bundled voice: the bundled voice is heard instead.
constexpr int TakeRate = 22050;
constexpr int MaxTakeSeconds = 20;

class VoiceFolder {
public:
    // root: the teacher's own voices folder; empty for none. The school's folders
    // (an administrator's recordings for every account) are looked in after it, in
    // their order; they are only read.
    void setRoot(const QString &root, const QStringList &schoolRoots = {});
    const QString &root() const { return sources_.front().root; }

    // What the content in use says under each of its sound names (relative to
    // Sounds/, any case), from its said lists. A take with a text of its own plays
    // only under a name the content gives that same text.
    void setSaidTexts(const QHash<QString, QString> &texts);

    // The recording for a name relative to Sounds/ ("Pets/Pets0.wav",
    // "gen101.wav"), the teacher's own first, then the school's, found as written
    // or without regard to case, when it can be played whole; otherwise an empty
    // string. A recording that is not what the voices window makes (see
    // TakeRate) is passed over.
    QString find(const QString &name);
    // The same in the teacher's own folder only.
    QString findMine(const QString &name);

    // The listing of one folder ("Pets", "Menu"; "" for the top) is read again
    // when next used: a topic was loaded, or a recording was made or removed.
    void forget(const QString &folder);
    void forgetAll();

    // Directory reads so far (tests and benchmarks).
    int directoryReads() const { return reads_; }

private:
    struct Listing {
        QString path;                  // the folder as found, ending in '/'; empty when absent
        bool inside = false;           // the folder (resolved) is inside the root
        QSet<QString> exact;           // names as on disk
        QHash<QString, QString> files; // lower-case name -> a name as on disk
        QSet<QString> links;           // names as on disk that are symbolic links
        QHash<QString, bool> usable;   // name as on disk -> decodes whole
        // Read while the folder is listed, of its files that are no link: whether
        // each take is of the window's format, and the first line of each text.
        QHash<QString, bool> fits;
        QHash<QString, QString> firstLines;
    };
    // One voices folder and what was read of it.
    struct Source {
        QString root;                       // ending in '/'; empty for none
        QHash<QString, Listing> listings;   // by lower-case folder
        QHash<QString, QString> subfolders; // the top's folders: lower-case -> as on disk
        bool subfoldersRead = false;
    };
    Listing &listing(Source &source, const QString &folder);
    QString findIn(Source &source, const QString &name);
    // The names in a folder (its folders, or its files), and among the files
    // those that are links; with `takes`, what fits and firstLines hold of its files.
    QStringList readFolder(const QString &path, bool folders, QSet<QString> *links = nullptr, Listing *takes = nullptr);
    bool saysWhatContentSays(const Listing &l, const QString &onDisk, const QString &name) const;

    std::vector<Source> sources_ = std::vector<Source>(1); // the teacher's first
    QHash<QString, QString> said_;                         // lower-case name -> saidKey of its text
    int reads_ = 0;
};

// The text of a take, kept beside it: the take's name and this.
inline constexpr char TakeTextSuffix[] = ".txt";
// The longest take text read.
constexpr qint64 MaxTakeTextBytes = 4096;

// Texts compared as a caption shows them, whatever the spaces or the Unicode
// form a list was written in.
QString saidKey(const QString &text);

} // namespace lirabel
