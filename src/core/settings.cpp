// The settings file: seven numbers, one per line, written in a fixed form and read
// free-format. The options added since live beside it in lirabel.ini, so that an
// older copy of the program still reads winlb.dat as it always has.

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>

#include "contentformat/safefile.h"
#include "core/state.h"
#include "platform/savefile.h"

namespace lirabel {

namespace {

class NumberReader {
public:
    explicit NumberReader(QByteArray data) : d_(std::move(data)) {}

    // The next number; nullopt when the data has ended or the field is not a
    // 16-bit number.
    std::optional<qint16> next() {
        while (pos_ < d_.size() && isBlank(d_[pos_]))
            ++pos_;
        if (pos_ >= d_.size())
            return std::nullopt;
        const qsizetype start = pos_;
        while (pos_ < d_.size() && d_[pos_] != ',' && d_[pos_] != ' ' && d_[pos_] != '\t' && d_[pos_] != '\r' &&
               d_[pos_] != '\n')
            ++pos_;
        const QByteArray field = d_.mid(start, pos_ - start);
        // A number ends at a space; its separator may still follow.
        while (pos_ < d_.size() && (d_[pos_] == ' ' || d_[pos_] == '\t'))
            ++pos_;
        if (pos_ < d_.size() && d_[pos_] == ',')
            ++pos_;
        if (field.isEmpty())
            return 0; // an empty field between commas
        bool ok = false;
        const int v = field.toInt(&ok);
        if (!ok || v < -32768 || v > 32767)
            return std::nullopt;
        return static_cast<qint16>(v);
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    QByteArray d_;
    qsizetype pos_ = 0;
};

QByteArray record(int value) {
    QByteArray r;
    if (value >= 0)
        r += ' ';
    r += QByteArray::number(value);
    r += " \r\n";
    return r;
}

// Seven short records: anything longer than this is not a settings file we wrote.
constexpr qint64 MaxSettingsBytes = 4096;

const QString MoreOptionsName = QStringLiteral("lirabel.ini");

// A regular file's first bytes, up to the cap; nothing when it cannot be read
// (said on stderr unless it does not exist: the first start).
std::optional<QByteArray> readSettingsFile(const QString &path) {
    QFile file;
    if (QString why; !openRegularFile(file, path, &why)) {
        if (QFileInfo::exists(path))
            std::fprintf(stderr, "lirabel: %s: %s; the settings are not read\n", qPrintable(path), qPrintable(why));
        return std::nullopt;
    }
    return file.read(MaxSettingsBytes);
}

// lirabel.ini: "name=0" or "name=1" lines under [Options]; unknown names and
// values other than 0 and 1 leave the option as it is.
void readMoreOptions(const QByteArray &data, SharedState &s) {
    const std::pair<const char *, bool *> options[] = {{"FitToScreen", &s.FitToScreen},
                                                       {"NameActivityFirst", &s.NameActivityFirst},
                                                       {"SwitchScanning", &s.SwitchScanning},
                                                       {"SchoolClass", &s.ClassInSchoolFolder}};
    for (const QByteArray &raw : data.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray name = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        for (auto [key, flag] : options)
            if (name == key && (value == "0" || value == "1"))
                *flag = value == "1";
    }
}

QByteArray moreOptions(const SharedState &s) {
    QByteArray d = "[Options]\n";
    d += "FitToScreen=" + QByteArray(s.FitToScreen ? "1" : "0") + '\n';
    d += "NameActivityFirst=" + QByteArray(s.NameActivityFirst ? "1" : "0") + '\n';
    d += "SwitchScanning=" + QByteArray(s.SwitchScanning ? "1" : "0") + '\n';
    d += "SchoolClass=" + QByteArray(s.ClassInSchoolFolder ? "1" : "0") + '\n';
    return d;
}

} // namespace

bool SharedState::LoadSettings() {
    // Only a regular file is read: a FIFO here would hold the start-up before any
    // window shows. A missing file is the first start, and says nothing.
    // A settings folder copied from elsewhere may hold a link: the options are
    // read only from a file inside it.
    const QString morePath = WindowsPath + MoreOptionsName;
    if (!staysInside(WindowsPath, morePath))
        std::fprintf(stderr, "lirabel: %s leads out of its folder; the options in it are not read\n",
                     qPrintable(morePath));
    else if (const auto more = readSettingsFile(morePath))
        readMoreOptions(*more, *this);
    const auto settings = readSettingsFile(WindowsPath + QStringLiteral("winlb.dat"));
    if (!settings)
        return false;
    NumberReader r(*settings);
    const auto asFlag = [](qint16 v) { return v != 0; };
    auto n = r.next();
    if (!n)
        return false;
    ShuffleOn = asFlag(*n);
    if (!(n = r.next()))
        return false;
    CaptionsOn = asFlag(*n);
    if (!(n = r.next()))
        return false;
    PuzzlePieces = *n;
    if (!(n = r.next()))
        return false;
    SnapPictures = *n;
    if (!(n = r.next()))
        return false;
    SnapInterval = *n;
    if (!(n = r.next()))
        return false;
    SceneNumber = *n;
    if ((n = r.next()))
        ShowRecorder = asFlag(*n);
    return true;
}

bool SharedState::SaveSettings(QString *why) {
    QByteArray data;
    // A topic that forces its order does not overwrite the teacher's choice.
    data += record((OrderForced ? SavedShuffle : ShuffleOn) ? -1 : 0);
    data += record(CaptionsOn ? -1 : 0);
    data += record(PuzzlePieces);
    // Once a topic is chosen the working count may be that topic's (fewer words,
    // or a cap); the teacher's own waits in SavedSnapPictures.
    data += record(TopicCode.isEmpty() ? SnapPictures : SavedSnapPictures);
    data += record(SnapInterval);
    data += record(SceneNumber);
    data += record(ShowRecorder ? -1 : 0);
    // Written beside the old file and renamed over it, so an interrupted save
    // leaves the old file or the new one, never half of one; what an earlier save
    // killed half-way left behind goes now. A save that fails says why to the
    // caller only: start-up tells the teacher once, and the program goes on with
    // the values it has.
    int error = 0;
    if (replaceFile(WindowsPath + QStringLiteral("winlb.dat"), data, &error) &&
        replaceFile(WindowsPath + MoreOptionsName, moreOptions(*this), &error))
        return true;
    if (why)
        *why = describeWriteError(error);
    return false;
}

} // namespace lirabel
