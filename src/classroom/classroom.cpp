#include "classroom/classroom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "platform/savefile.h"
#include "platform/timer.h"

namespace lirabel {

namespace {
const QString Suffix = QStringLiteral(".json");

// The names the program gives child files: "child01" and on.
bool isChildFileName(const QString &name) {
    static const QRegularExpression shape(QStringLiteral("^child[0-9]{2,6}\\.json$"));
    return shape.match(name).hasMatch();
}
} // namespace

Classroom::Classroom(Clock &clock) : clock_(clock) {
}

Classroom::~Classroom() {
    flush();
}

QString Classroom::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lirabel/class");
}

void Classroom::open(const QString &folder) {
    flush();
    folder_ = folder;
    playerId_.clear();
    reload();
}

void Classroom::reload() {
    // Time spent not written yet is written first: what is read replaces it.
    flush();
    children_.clear();
    refused_.clear();
    if (folder_.isEmpty())
        return;
    const QDir dir(folder_);
    for (const QFileInfo &f :
         dir.entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::System, QDir::Name)) {
        const QString name = f.fileName();
        QString why;
        Child c;
        if (!isChildFileName(name)) {
            why = QStringLiteral("it is not named like a child's file (child01.json)");
        } else if (f.isSymLink()) {
            why = QStringLiteral("it is a link");
        } else if (const auto bytes = readRegularFile(f.filePath(), MaxFileBytes, &why)) {
            childFromJson(*bytes, name.chopped(Suffix.size()), &c, &why);
        }
        if (why.isEmpty())
            children_.append(std::move(c));
        else
            refused_.append({name, why});
    }
    if (!child(playerId_))
        playerId_.clear();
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

bool Classroom::write(const Child &c, QString *why) {
    int error = 0;
    if (!QDir().mkpath(folder_)) {
        if (why)
            *why = QStringLiteral("The class folder %1 cannot be made.").arg(folder_);
        return false;
    }
    if (replaceFile(pathOf(c.id), childToJson(c), &error))
        return true;
    if (why)
        *why = QStringLiteral("%1 could not be written: %2.").arg(c.id + Suffix, describeWriteError(error));
    return false;
}

bool Classroom::addChild(const QString &name, int face, QString *why) {
    Child c;
    c.name = cleanChildName(name);
    c.face = std::clamp(face, 1, names::FaceCount);
    if (c.name.isEmpty() || children_.size() >= MaxChildren) {
        if (why)
            *why = c.name.isEmpty() ? QStringLiteral("A child needs a first name.")
                                    : QStringLiteral("A class has room for %1 children.").arg(MaxChildren);
        return false;
    }
    // A number no file has, refused ones included: they stay for the teacher.
    for (int n = 1; c.id.isEmpty(); ++n) {
        const QString id = QStringLiteral("child%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(pathOf(id)) && !QFileInfo(pathOf(id)).isSymLink())
            c.id = id;
    }
    if (!write(c, why))
        return false;
    children_.append(c);
    return true;
}

bool Classroom::changeChild(const QString &id, const QString &name, int face, QString *why) {
    const Child *old = child(id);
    if (!old)
        return false;
    Child c = *old;
    c.name = cleanChildName(name);
    c.face = std::clamp(face, 1, names::FaceCount);
    if (c.name.isEmpty()) {
        if (why)
            *why = QStringLiteral("A child needs a first name.");
        return false;
    }
    if (!write(c, why))
        return false;
    *const_cast<Child *>(old) = c;
    return true;
}

bool Classroom::forgetChild(const QString &id, QString *why) {
    if (!child(id))
        return false;
    QFile f(pathOf(id));
    if (!f.remove() && QFileInfo::exists(f.fileName())) {
        if (why)
            *why = QStringLiteral("%1 could not be deleted: %2.").arg(id + Suffix, f.errorString());
        return false;
    }
    if (playerId_ == id)
        playerId_.clear();
    children_.removeIf([&](const Child &c) { return c.id == id; });
    return true;
}

void Classroom::choosePlayer(const QString &id) {
    flush();
    playerId_ = child(id) ? id : QString();
    lastTouchMs_ = -1;
}

const Child *Classroom::player() const {
    return child(playerId_);
}

Child *Classroom::playing() {
    return const_cast<Child *>(player());
}

QDate Classroom::today() const {
    return QDateTime::fromMSecsSinceEpoch(clock_.wallMs()).date();
}

void Classroom::topicStarted(const QString &code) {
    flush();
    topic_ = code;
    lastTouchMs_ = -1;
    touch();
}

void Classroom::touch() {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    const std::int64_t now = clock_.nowMs();
    if (lastTouchMs_ >= 0)
        unsavedMs_ += std::min<std::int64_t>(now - lastTouchMs_, IdleMs);
    lastTouchMs_ = now;
    if (unsavedMs_ >= 1000) {
        c->topics[topic_].days[today()].seconds += int(unsavedMs_ / 1000);
        unsavedMs_ %= 1000;
    }
}

void Classroom::save(Child &c) {
    QString why;
    saveError_ = write(c, &why) ? QString() : why;
}

void Classroom::flush() {
    touch();
    if (Child *c = playing(); c && lastTouchMs_ >= 0)
        save(*c);
}

void Classroom::answered(ItemKey asked, const QString &text, ItemKey clicked, bool firstTry) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    TopicStats &t = c->topics[topic_];
    ItemStats &s = t.items[asked];
    s.text = text.left(200);
    const bool right = clicked == asked;
    if (firstTry) {
        ++s.asked;
        ++t.days[today()].asked;
        if (right) {
            ++s.rightFirst;
            ++t.days[today()].rightFirst;
        }
    }
    if (!right) {
        ++s.wrong;
        ++s.wrongWith[clicked];
    }
    save(*c);
}

void Classroom::memoryGame(int pairs) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    GameResult g;
    g.kind = GameResult::Memory;
    g.day = today();
    g.topic = topic_;
    g.pairs = pairs;
    c->games.append(g);
    while (c->games.size() > Child::MaxGames)
        c->games.removeFirst();
    save(*c);
}

void Classroom::snapGame(int score, int otherScore, const QString &otherName) {
    Child *c = playing();
    if (!c || topic_.isEmpty())
        return;
    touch();
    auto keep = [&](Child &who, int mine, int theirs) {
        GameResult g;
        g.kind = GameResult::Snap;
        g.day = today();
        g.topic = topic_;
        g.score = mine;
        g.otherScore = theirs;
        g.won = mine > theirs;
        who.games.append(g);
        while (who.games.size() > Child::MaxGames)
            who.games.removeFirst();
        save(who);
    };
    keep(*c, score, otherScore);
    const QString other = cleanChildName(otherName);
    for (Child &o : children_)
        if (o.id != c->id && !other.isEmpty() && o.name.compare(other, Qt::CaseInsensitive) == 0) {
            keep(o, otherScore, score);
            break;
        }
}

} // namespace lirabel
