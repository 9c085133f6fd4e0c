#pragma once
// The class the teacher set up: its children, read from the class folder (one
// JSON file each), the child playing now, and what their play leaves behind.
// With no class set up nothing is chosen and nothing is recorded.
//
// Every change is written at once, each child's file replaced whole (written
// beside it and renamed over it), so that a full disk or a crash leaves the
// earlier file as it was.

#include <QList>
#include <QString>
#include <cstdint>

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
    void choosePlayer(const QString &id);
    const Child *player() const;

    // ---- what is kept of the child playing now (nothing when nobody is).
    // A topic was loaded for them.
    void topicStarted(const QString &code);
    // The child did something: the time since their last action, up to a couple
    // of minutes, counts as time spent on the topic today.
    void touch();
    // A click on a picture while `asked` was asked; firstTry: the first click at
    // this question. text: the asked item's caption.
    void answered(ItemKey asked, const QString &text, ItemKey clicked, bool firstTry);
    void memoryGame(int pairs);
    // Snap, for the child playing and for the other player when their name is
    // that of a child of the class.
    void snapGame(int score, int otherScore, const QString &otherName);
    // Writes the time spent not yet written.
    void flush();

    // The day as the class counts it (local time).
    QDate today() const;

    // Why the last write of progress failed; empty after one that worked.
    QString lastSaveError() const { return saveError_; }

    // Past this long without an action, a child is taken to have left the screen.
    static constexpr int IdleMs = 120'000;
    // The children "Who is playing?" has room for.
    static constexpr int MaxChildren = 32;
    // A child file larger than this is refused unread.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

private:
    Child *playing();
    QString pathOf(const QString &id) const;
    bool write(const Child &c, QString *why);
    void save(Child &c);

    Clock &clock_;
    QString folder_;
    QList<Child> children_;
    QList<Refused> refused_;
    QString playerId_;
    QString topic_;
    std::int64_t lastTouchMs_ = -1;
    // Time spent not yet written, in ms.
    std::int64_t unsavedMs_ = 0;
    QString saveError_;
};

} // namespace lirabel
