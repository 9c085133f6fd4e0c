/*
 * Keeps a class of up to MaxChildren children, each stored as a JSON file named childNN.json in
 * one folder, and records the time, answers and games of the child playing now. Every piece of
 * progress goes through record twice: once into the child in children_, and once into pending_,
 * which holds what this copy has seen of that child since its last write. save takes the folder
 * lock through locked, rereads the file through current, adds the pending part with addPlay,
 * replaces the file, and clears the pending part only after the write worked. A failed write
 * leaves that part for the next flush or reload. Time runs from the last touch, so choosePlayer
 * and topicStarted flush before they change who or what the time belongs to.
 */
#include "classroom/classroom.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "platform/savefile.h"
#include "platform/timer.h"

namespace lirabel {

namespace {
// Joined to ids to make file paths, and compared with the names of refused files in reload.
const QString Suffix = QStringLiteral(".json");
// The lock file that locked takes and that reload probes, so both use the same path.
const QString LockName = QStringLiteral("class.lock");
// Each try for the lock waits this long before looking for an empty one.
constexpr int LockTryMs = 100;

// A child with only this game.
Child gameOnly(const GameResult &g) {
    // Wrapping one game as a child lets addPlay merge it the same way it merges a pending part.
    Child c;
    c.games.append(g);
    return c;
}

// A lock file still empty a second after it was made, which no process holds
// (Qt's lock holds an flock on it, which NFS passes between computers): its maker
// was killed before it could write its name in it. Removed under Qt's own guard
// against two copies removing a stale lock at once, and looked at again under it.
bool removeEmptyLock(const QString &path) {
    // Checked again after the guard is held, because another copy may have removed or written the
    // file in between. Links are not touched, and the file must be older than 1000 ms.
    const auto emptyAndOld = [&] {
        const QFileInfo f(path);
        return f.exists() && !f.isSymLink() && f.size() == 0 &&
               f.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000;
    };
    if (!emptyAndOld())
        return false;
    // tryLock(0) does not wait: when another copy holds the guard, this returns false and the
    // caller's loop tries again later.
    QLockFile guard(path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0) || !emptyAndOld())
        return false;
    // O_NOFOLLOW keeps a link put in its place from being opened; the descriptor is needed for
    // flock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A non-blocking flock succeeds only when no process holds one on the file; it is let go when
    // the descriptor is closed after the removal.
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = unheld && QFile::remove(path);
    ::close(fd);
    return removed;
}

// Zero-padded to two digits: 3 gives "child03" and 32 gives "child32"; pathOf adds the folder and
// ".json".
QString idOf(int n) {
    return QStringLiteral("child%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

Classroom::Classroom(Clock &clock) : clock_(clock) {
}

Classroom::~Classroom() {
    // Writes the time since the last touch and any pending progress before the object goes.
    flush();
}

QString Classroom::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lirabel/class");
}

void Classroom::open(const QString &folder) {
    // Runs while folder_ is still the old folder, because save writes to paths built from folder_.
    flush();
    // What could not be kept in the old folder does not belong in the new one.
    pending_.clear();
    folder_ = folder;
    // Ids repeat from folder to folder (each class has a child01), so the old player's id cannot
    // carry over.
    playerId_.clear();
    reload();
}

void Classroom::reload() {
    // Progress not written yet is written first; what still could not be is
    // added again to what is read.
    flush();
    children_.clear();
    refused_.clear();
    if (folder_.isEmpty()) {
        pending_.clear();
        return;
    }
    // Only the names the program gives: a folder full of other files costs nothing.
    for (int n = 1; n <= MaxChildren; ++n) {
        const QString path = pathOf(idOf(n));
        const QFileInfo f(path);
        // A missing file is skipped, but a dangling link is not: exists() follows the link, so
        // isSymLink is checked as well.
        if (!f.exists() && !f.isSymLink())
            continue;
        QString why;
        Child c;
        if (f.isSymLink())
            why = QStringLiteral("it is a link");
        else if (const auto bytes = readRegularFile(path, MaxFileBytes, &why))
            childFromJson(*bytes, idOf(n), &c, &why);
        // why stays empty only when the file was read and parsed; otherwise the file is listed
        // with the reason and its child is left out.
        if (why.isEmpty())
            children_.append(std::move(c));
        else
            refused_.append({f.fileName(), why});
    }
    // Each pending part is added back onto the child just read when the uids agree or either is
    // empty; a different uid means the number now belongs to another child.
    for (auto it = pending_.begin(); it != pending_.end();) {
        Child *c = find(it.key());
        const bool refusedNow = std::any_of(refused_.begin(), refused_.end(),
                                            [&](const Refused &r) { return r.file == it.key() + Suffix; });
        if (c && (it->uid.isEmpty() || c->uid.isEmpty() || c->uid == it->uid)) {
            addPlay(*c, *it);
            ++it;
        } else if (refusedNow) {
            ++it; // unreadable for now: kept for when it is whole again
        } else {
            // erase returns the next entry, so the loop does not step past it.
            it = pending_.erase(it); // forgotten by another copy
        }
    }
    if (!child(playerId_))
        playerId_.clear();
    folderProblem_.clear();
    if (hasClass()) {
        // Failing with LockFailedError only means another copy holds the lock; any other error
        // means the folder cannot be written. A lock that was taken is let go when probe ends with
        // this block.
        QLockFile probe(folder_ + QLatin1Char('/') + LockName);
        if (!probe.tryLock(0) && probe.error() != QLockFile::LockFailedError)
            folderProblem_ = QStringLiteral("The class folder %1 cannot be written: nothing the children play is kept.")
                                 .arg(QDir::toNativeSeparators(folder_));
    }
}

const Child *Classroom::child(const QString &id) const {
    for (const Child &c : children_)
        if (c.id == id)
            return &c;
    return nullptr;
}

QString Classroom::pathOf(const QString &id) const {
    return folder_ + QLatin1Char('/') + id + Suffix;
}

Child *Classroom::find(const QString &id) {
    // Safe to cast away const because this overload runs only on a non-const Classroom, whose
    // children_ is not const.
    return const_cast<Child *>(child(id));
}

bool Classroom::write(const Child &c, QString *why) {
    int error = 0;
    // The error code from replaceFile becomes the teacher's text through describeWriteError.
    if (replaceFile(pathOf(c.id), childToJson(c), &error))
        return true;
    if (why)
        *why = QStringLiteral("%1 could not be written: %2.").arg(c.id + Suffix, describeWriteError(error));
    return false;
}

bool Classroom::locked(QString *why, const std::function<bool()> &work) {
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The folder is made here at the first write, for instance the first addChild.
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("The class folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder_)));
    const QString path = folder_ + QLatin1Char('/') + LockName;
    QLockFile lock(path);
    lock.setStaleLockTime(StaleLockMs);
    QElapsedTimer waited;
    waited.start();
    // Each try waits up to LockTryMs, so with no empty lock to remove the loop gives up after
    // about 30 tries (LockWaitMs of 3000).
    while (!lock.tryLock(LockTryMs)) {
        if (lock.error() != QLockFile::LockFailedError)
            return fail(QStringLiteral("The class folder %1 cannot be written: it is read-only, or the disk is full.")
                            .arg(QDir::toNativeSeparators(folder_)));
        // Qt takes away the lock of a copy that ended once it reads who held it;
        // one killed between making the lock and writing its name in it left it
        // empty: that one is taken away here.
        if (removeEmptyLock(path) || removeEmptyLock(path + QStringLiteral(".rmlock")))
            continue;
        if (waited.elapsed() >= LockWaitMs)
            return fail(QStringLiteral("The class folder %1 is busy: another copy of Lirabel is keeping it.")
                            .arg(QDir::toNativeSeparators(folder_)));
    }
    // work runs while lock is held; the lock is let go when lock goes out of scope on return.
    return work();
}

Classroom::Found Classroom::current(const Child &mine, Child *now, QString *why) const {
    const QString path = pathOf(mine.id);
    const QFileInfo f(path);
    if (!f.exists() && !f.isSymLink())
        return Found::Gone;
    // A link is refused with the same reason reload gives.
    QString reason = f.isSymLink() ? QStringLiteral("it is a link") : QString();
    if (reason.isEmpty()) {
        if (const auto bytes = readRegularFile(path, MaxFileBytes, &reason))
            childFromJson(*bytes, mine.id, now, &reason);
    }
    if (!reason.isEmpty()) {
        if (why)
            *why = QStringLiteral("%1 could not be read: %2.").arg(mine.id + Suffix, reason);
        return Found::Unreadable;
    }
    // Different uids mean this child was forgotten and another child was given the same number.
    if (!mine.uid.isEmpty() && !now->uid.isEmpty() && now->uid != mine.uid)
        return Found::Gone;
    // A file without a uid gets this copy's uid, or a new one, so that the next write stores one.
    if (now->uid.isEmpty())
        now->uid = mine.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : mine.uid;
    return Found::Same;
}

// id is taken by value, so it stays valid while the child holding the same string is removed from
// children_.
void Classroom::drop(QString id) {
    pending_.remove(id);
    if (playerId_ == id)
        playerId_.clear();
    children_.removeIf([&](const Child &c) { return c.id == id; });
}

bool Classroom::addChild(const QString &name, int face, QString *why) {
    Child c;
    c.name = cleanChildName(name);
    // Out-of-range faces are clamped: 0 becomes 1.
    c.face = std::clamp(face, 1, names::FaceCount);
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString noRoom = QStringLiteral("A class has room for %1 children.").arg(MaxChildren);
    // Checked before the lock is taken, so a refusal never touches the disk.
    if (c.name.isEmpty() || children_.size() >= MaxChildren) {
        if (why)
            *why = c.name.isEmpty() ? QStringLiteral("A child needs a first name.") : noRoom;
        return false;
    }
    return locked(why, [&] {
        // A number no file has, refused ones and other copies' children included.
        for (int n = 1; n <= MaxChildren && c.id.isEmpty(); ++n)
            if (const QFileInfo f(pathOf(idOf(n))); !f.exists() && !f.isSymLink())
                c.id = idOf(n);
        if (c.id.isEmpty()) {
            if (why)
                *why = noRoom;
            return false;
        }
        // Written before it is appended, so a failed write leaves the list as it was.
        if (!write(c, why))
            return false;
        children_.append(c);
        return true;
    });
}

bool Classroom::changeChild(const QString &id, const QString &name, int face, QString *why) {
    if (!child(id))
        return false;
    const QString clean = cleanChildName(name);
    if (clean.isEmpty()) {
        if (why)
            *why = QStringLiteral("A child needs a first name.");
        return false;
    }
    return locked(why, [&] {
        Child now;
        switch (current(*find(id), &now, why)) {
        case Found::Unreadable:
            return false;
        case Found::Gone:
            if (why)
                *why = QStringLiteral("%1 was forgotten by another copy of Lirabel.").arg(child(id)->name);
            drop(id);
            return false;
        case Found::Same:
            break;
        }
        // pending_.value gives an empty Child when nothing is pending, so only the file's progress
        // is kept then.
        addPlay(now, pending_.value(id));
        now.name = clean;
        now.face = std::clamp(face, 1, names::FaceCount);
        if (!write(now, why))
            return false;
        // The pending part is cleared only after the write worked; the child in memory becomes
        // what was written, other copies' progress included.
        pending_.remove(id);
        *find(id) = now;
        return true;
    });
}

bool Classroom::forgetChild(const QString &id, QString *why) {
    if (!child(id))
        return false;
    return locked(why, [&] {
        Child now;
        const Found found = current(*find(id), &now, why);
        if (found == Found::Unreadable)
            return false;
        QFile f(pathOf(id));
        // Same deletes the file. Gone deletes nothing, since the file is either missing or now
        // another child's. A remove that fails while the file is gone still counts as done.
        if (found == Found::Same && !f.remove() && QFileInfo::exists(f.fileName())) {
            if (why)
                *why = QStringLiteral("%1 could not be deleted: %2.").arg(id + Suffix, f.errorString());
            return false;
        }
        drop(id);
        return true;
    });
}

void Classroom::choosePlayer(const QString &id) {
    // The time up to the tap is the previous child's (or nobody's after a topic
    // change); from the tap on it is the new child's.
    flush();
    // An unknown id means nobody plays.
    playerId_ = child(id) ? id : QString();
    partnerId_.clear();
    ++choices_;
    // -1 makes the next touch start the clock without adding time.
    lastTouchMs_ = playerId_.isEmpty() ? -1 : clock_.nowMs();
}

const Child *Classroom::player() const {
    return child(playerId_);
}

void Classroom::choosePartner(const QString &id) {
    // A partner needs a player, a known id and a different child; anything else leaves none.
    partnerId_ = player() && child(id) && id != playerId_ ? id : QString();
}

const Child *Classroom::partner() const {
    return player() ? child(partnerId_) : nullptr;
}

Child *Classroom::playing() {
    return const_cast<Child *>(player());
}

QDate Classroom::today() const {
    // The day comes from wallMs, while spans of time are measured with nowMs.
    return QDateTime::fromMSecsSinceEpoch(clock_.wallMs()).date();
}

void Classroom::topicStarted(const QString &code) {
    // Flushed while topic_ is still the old topic, so the time so far counts for it.
    flush();
    topic_ = code;
    activity_.clear();
    partnerId_.clear();
    ++choices_;
    // Nobody's time runs until a child taps her face or acts on the new topic:
    // the seconds while "Qui joue ?" waits belong to no one.
    lastTouchMs_ = -1;
}

void Classroom::activityStarted(const QString &activity) {
    touch();
    activity_ = activity;
}

void Classroom::record(Child &c, const std::function<void(Child &)> &change) {
    change(c);
    // operator[] makes an empty entry when none exists; id and uid are set so that reload can
    // match it to the file.
    Child &unsaved = pending_[c.id];
    unsaved.id = c.id;
    unsaved.uid = c.uid;
    change(unsaved);
}

void Classroom::touch() {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    const std::int64_t now = clock_.nowMs();
    // A gap is capped at IdleMs: five idle minutes count as 120 seconds.
    if (lastTouchMs_ >= 0)
        unsavedMs_ += std::min<std::int64_t>(now - lastTouchMs_, IdleMs);
    lastTouchMs_ = now;
    // Only whole seconds are recorded: 2500 ms records 2 s and keeps 500 ms for later. touch does
    // not write; the seconds wait in pending_ until the next save.
    if (unsavedMs_ >= 1000) {
        const int seconds = int(unsavedMs_ / 1000);
        const QDate day = today();
        record(*c, [&](Child &k) {
            DayStats &d = k.topics[topic_].days[day];
            d.seconds += seconds;
            if (!activity_.isEmpty())
                d.activities[activity_].seconds += seconds;
        });
        unsavedMs_ %= 1000;
    }
}

void Classroom::save(QString id) {
    if (!find(id))
        return;
    QString why;
    const bool ok = locked(&why, [&] {
        Child now;
        switch (current(*find(id), &now, &why)) {
        case Found::Unreadable:
            return false;
        case Found::Gone:
            // Forgotten by another copy: nothing of her is written again.
            drop(id);
            // A forgotten child is not an error: save reports success.
            return true;
        case Found::Same:
            break;
        }
        addPlay(now, pending_.value(id));
        if (!write(now, &why))
            return false;
        pending_.remove(id);
        *find(id) = now;
        return true;
    });
    saveError_ = ok ? QString() : why;
}

void Classroom::flush() {
    touch();
    QString firstError;
    // keys() is a copy, so drop inside save cannot disturb the loop; the first error is kept
    // because a later success would clear saveError_.
    for (const QString &id : pending_.keys()) {
        save(id);
        if (firstError.isEmpty())
            firstError = saveError_;
    }
    saveError_ = firstError;
}

void Classroom::answered(ItemKey asked, const QString &text, ItemKey clicked, bool firstTry) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    const bool right = clicked == asked;
    const QDate day = today();
    record(*c, [&](Child &k) {
        TopicStats &t = k.topics[topic_];
        ItemStats &s = t.items[asked];
        // The caption is cut to 200 characters.
        s.text = text.left(200);
        // Asked and right-first are counted on the first click only; every wrong click is counted,
        // together with which item was clicked.
        if (firstTry) {
            DayStats &d = t.days[day];
            ++s.asked;
            ++d.asked;
            if (!activity_.isEmpty())
                ++d.activities[activity_].asked;
            if (right) {
                ++s.rightFirst;
                ++d.rightFirst;
                if (!activity_.isEmpty())
                    ++d.activities[activity_].rightFirst;
            }
        }
        if (!right) {
            ++s.wrong;
            ++s.wrongWith[clicked];
        }
    });
    // Written at every answer, together with the time that touch just recorded.
    save(c->id);
}

void Classroom::keepGame(Child &c, const GameResult &g) {
    record(c, [&](Child &k) { addPlay(k, gameOnly(g)); });
    save(c.id);
}

GameResult Classroom::gameToday(GameResult::Kind kind) const {
    GameResult g;
    g.kind = kind;
    g.day = today();
    g.topic = topic_;
    return g;
}

void Classroom::memoryGame(int pairs) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    GameResult g = gameToday(GameResult::Memory);
    g.pairs = pairs;
    keepGame(*c, g);
}

void Classroom::memoryGameForTwo(int pairs, int partnerPairs) {
    const QString other = partnerId_;
    memoryGame(pairs);
    // The partner's record gets the game as her own: the pairs she won.
    Child *o = find(other);
    // playing() is checked again because saving the player's game can drop her when another copy
    // forgot her.
    if (!o || !playing() || topic_.isEmpty())
        return;
    GameResult g = gameToday(GameResult::Memory);
    g.pairs = partnerPairs;
    keepGame(*o, g);
}

void Classroom::snapGame(int score, int otherScore, const QString &otherName) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    auto keep = [&](Child &who, int mine, int theirs) {
        GameResult g = gameToday(GameResult::Snap);
        g.score = mine;
        g.otherScore = theirs;
        g.won = mine > theirs;
        keepGame(who, g);
    };
    // The partner comes first; without one, the first other child whose name matches
    // case-insensitively is used.
    QString otherId = partner() ? partnerId_ : QString();
    const QString other = cleanChildName(otherName);
    for (const Child &o : children_)
        if (otherId.isEmpty() && o.id != c->id && !other.isEmpty() && o.name.compare(other, Qt::CaseInsensitive) == 0)
            otherId = o.id;
    keep(*c, score, otherScore);
    // The other child gets the scores swapped, so won is counted from her side; with no other
    // child, find finds nothing.
    if (Child *o = find(otherId))
        keep(*o, otherScore, score);
}

} // namespace lirabel
