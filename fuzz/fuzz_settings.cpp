// The settings file as anyone may have left it. Whatever it holds, the program
// reads it without fault; what it then saves is the exact seven-record form, and
// reading that back gives the same values, which save to the same bytes.

#include <QRegularExpression>

#include "fuzz_common.h"

using namespace lirabel;
using namespace lirabel::fuzz;

namespace {

struct Values {
    bool shuffle, captions;
    qint16 pieces, snapPictures, snapInterval, scene;
    bool recorder;
    bool operator==(const Values &) const = default;
};

Values valuesOf(const SharedState &s) {
    return {s.ShuffleOn, s.CaptionsOn, s.PuzzlePieces, s.SnapPictures, s.SnapInterval, s.SceneNumber, s.ShowRecorder};
}

QByteArray readBack(const SharedState &s) {
    QFile f(s.WindowsPath + QStringLiteral("winlb.dat"));
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Seven records: a flag as 0 or -1, a number with a space before it when it is
    // not negative, a space, CR LF.
    static const QRegularExpression written(
        QStringLiteral("\\A(?:(?: 0|-1) \\r\\n){2}(?:(?: \\d{1,5}|-\\d{1,5}) \\r\\n){4}(?: 0|-1) \\r\\n\\z"));
    State first;
    writeFile(first.s.WindowsPath + QStringLiteral("winlb.dat"), data, size);
    // As at start: a file that does not read is saved again with what was read.
    first.s.LoadSettings();
    first.s.SaveSettings();
    const QByteArray saved = readBack(first.s);
    if (!written.match(QString::fromLatin1(saved)).hasMatch())
        std::abort();

    State second;
    if (!second.s.LoadSettings() || !(valuesOf(second.s) == valuesOf(first.s)))
        std::abort();
    second.s.SaveSettings();
    if (readBack(second.s) != saved)
        std::abort();
    // No temporary of the saves is left beside the file and the options kept
    // beside it.
    if (QDir(second.s.WindowsPath).entryList(QDir::Files | QDir::Hidden, QDir::Name) !=
        QStringList{QStringLiteral("lirabel.ini"), QStringLiteral("winlb.dat")})
        std::abort();
    return 0;
}
