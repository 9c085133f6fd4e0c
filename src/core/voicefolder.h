#pragma once
// A teacher's own recordings: a folder laid out like Sounds/ whose files are
// played in place of the bundled ones of the same name. Each of its folders is
// listed once and the listing kept, so an empty or absent voices folder costs
// one directory read per folder used, and a sound costs no look-up at all.

#include <QHash>
#include <QSet>
#include <QString>

namespace lirabel {

class VoiceFolder {
public:
    // root: the voices folder; empty for none.
    void setRoot(const QString &root);
    const QString &root() const { return root_; }

    // The teacher's recording for a name relative to Sounds/ ("Pets/Pets0.wav",
    // "gen101.wav"), found as written or without regard to case, when it can be
    // played whole; otherwise an empty string.
    QString find(const QString &name);

    // The listing of one folder ("Pets", "Menu"; "" for the top) is read again
    // when next used: a topic was loaded, or a recording was made or removed.
    void forget(const QString &folder);
    void forgetAll();

    // Directory reads so far (tests and benchmarks).
    int directoryReads() const { return reads_; }

private:
    struct Listing {
        QString path;                  // the folder as found, ending in '/'; empty when absent
        QSet<QString> exact;           // names as on disk
        QHash<QString, QString> files; // lower-case name -> a name as on disk
        QHash<QString, bool> usable;   // name as on disk -> decodes whole
    };
    Listing &listing(const QString &folder);
    QStringList readFolder(const QString &path, bool folders);

    QString root_;
    QHash<QString, Listing> listings_;   // by lower-case folder
    QHash<QString, QString> subfolders_; // the top's folders: lower-case -> as on disk
    bool subfoldersRead_ = false;
    int reads_ = 0;
};

} // namespace lirabel
