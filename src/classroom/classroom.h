#pragma once
// The class the teacher set up: its children, read from the class folder (one
// JSON file each), the child playing now, and what their play leaves behind.
// With no class set up nothing is chosen and nothing is recorded.
//
// Every change is written at once, each child's file replaced whole (written
// beside it and renamed over it), so that a full disk or a crash leaves the
// earlier file as it was. The folder may be shared by several copies of the
// program (two accounts, or a school's network folder): each write happens under
// the folder's lock and adds what this copy saw since its last write to the file
// as it is then, so no copy's answers are lost to another's, and a child another
// copy forgot is never written again (docs/CLASS.md).

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>

#include "classroom/child.h"

namespace lirabel {

class Clock;

class Classroom {
public:
    explicit Classroom(Clock &clock);
    ~Classroom();
    Classroom(const Classroom &) = delete;
    Classroom &operator=(const Classroom &) = delete;

    // $XDG_DATA_HOME/lirabel/class (~/.local/share/lirabel/class).
    static QString defaultFolder();
    // Sets the folder and reads it; the folder is made at the first child added.
    void open(const QString &folder);
    QString folder() const { return folder_; }
    // Reads the folder again: every child file that is what the program writes
    // is taken, the others are refused one by one and listed with the reason.
    void reload();

    struct Refused {
        QString file; // the file's name in the folder
        QString why;
    };
    const QList<Child> &children() const { return children_; }
    const QList<Refused> &refused() const { return refused_; }
    bool hasClass() const { return !children_.isEmpty(); }
    const Child *child(const QString &id) const;

    // ---- the teacher's changes. False, with the reason for a teacher, when the
    // file could not be written or deleted; nothing changes then.
    bool addChild(const QString &name, int face, QString *why = nullptr);
    bool changeChild(const QString &id, const QString &name, int face, QString *why = nullptr);
    // Deletes the child's file and everything kept of them.
    bool forgetChild(const QString &id, QString *why = nullptr);

    // ---- who is playing: a child's id, or empty for nobody (nothing is kept).
    // Her time counts from now, her tap on her face.
    void choosePlayer(const QString &id);
    const Child *player() const;
    // ---- a game for two: the other child, who tapped her face after the player
    // (empty: the other player is not a child of the class). A new player or a
    // new topic leaves none.
    void choosePartner(const QString &id);
    const Child *partner() const;
    // Grows at every choice of a player or a topic: what was settled for the
    // players before holds while it stays the same.
    int choices() const { return choices_; }

    // ---- what is kept of the child playing now (nothing when nobody is).
    // A topic was loaded: the time so far is the child's of the topic before;
    // nobody's time runs again until a child taps her face or acts.
    void topicStarted(const QString &code);
    // An activity started ("quiz", "puzzle", "sentences", "memory", "snap"; empty
    // for the Words pages and the rest): time and answers count for it too.
    void activityStarted(const QString &activity);
    // The child did something: the time since their last action, up to a couple
    // of minutes, counts as time spent on the topic today.
    void touch();
    // A click on a picture while `asked` was asked; firstTry: the first click at
    // this question. text: the asked item's caption.
    void answered(ItemKey asked, const QString &text, ItemKey clicked, bool firstTry);
    void memoryGame(int pairs);
    // Memory for two, for the child playing and for her partner: the pairs each won.
    void memoryGameForTwo(int pairs, int partnerPairs);
    // Snap, for the child playing and for the other player: her partner, or
    // without one a child of the class of the other player's name.
    void snapGame(int score, int otherScore, const QString &otherName);
    // Writes the time spent not yet written.
    void flush();

    // The day as the class counts it (local time).
    QDate today() const;

    // Why the last write of progress failed; empty after one that worked.
    QString lastSaveError() const { return saveError_; }
    // Why the class folder cannot be written, checked when the class is read: the
    // children play, and nothing is kept. Empty when it can be (or has no class).
    QString folderProblem() const { return folderProblem_; }
    // Whether some progress is not in the files yet (a write failed): it is tried
    // again at every save.
    bool hasUnsaved() const { return !pending_.isEmpty(); }

    // Past this long without an action, a child is taken to have left the screen.
    static constexpr int IdleMs = 120'000;
    // The children "Who is playing?" has room for: the files child01 to child32.
    static constexpr int MaxChildren = 32;
    // How long a copy waits for another's write, and the age at which a lock left
    // by a copy that ended (or a machine that stopped) is taken away.
    static constexpr int LockWaitMs = 3000;
    static constexpr int StaleLockMs = 10'000;
    // A child file larger than this is refused unread.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

private:
    Child *playing();
    Child *find(const QString &id);
    QString pathOf(const QString &id) const;
    bool write(const Child &c, QString *why);
    // Runs work holding the class folder's lock; false with why when the lock
    // cannot be had or work fails.
    bool locked(QString *why, const std::function<bool()> &work);
    enum class Found { Same, Gone, Unreadable };
    // The file of `mine` as it is now, under the lock: Gone when it was forgotten
    // (no file, or another child's since).
    Found current(const Child &mine, Child *now, QString *why) const;
    // Applies change to the child and to what is kept for the next save.
    void record(Child &c, const std::function<void(Child &)> &change);
    // Writes the child's unsaved progress under the lock; sets lastSaveError.
    void save(QString id);
    void drop(QString id);
    // Adds a game to a child's record and writes it.
    void keepGame(Child &c, const GameResult &g);
    // A game of the topic played now, today.
    GameResult gameToday(GameResult::Kind kind) const;

    Clock &clock_;
    QString folder_;
    QList<Child> children_;
    QList<Refused> refused_;
    QString playerId_;
    QString partnerId_;
    int choices_ = 0;
    QString topic_;
    QString activity_;
    std::int64_t lastTouchMs_ = -1;
    // Time spent not yet counted, in ms.
    std::int64_t unsavedMs_ = 0;
    // By child id: what this copy saw since its last write of that child's file.
    QMap<QString, Child> pending_;
    QString saveError_;
    QString folderProblem_;
};

} // namespace lirabel
