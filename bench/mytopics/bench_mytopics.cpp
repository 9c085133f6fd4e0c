// A teacher's own topic, as medians:
//   - one phone photo (4032 x 3024; baseline, progressive, PNG, held upright)
//     made into a word's pictures: read reduced and upright, cut, the word
//     picture and its Memory card written at both sizes;
//   - LoadTopic and the Words page's pictures of her 9-photo topic against the
//     bundled Farm of the content folder, with the memory it takes.
//
//   bench-mytopics APPFOLDER      (the folder of the program and its content)

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "contentformat/names.h"
#include "mytopics/mytopicstore.h"
#include "mytopics/topicphoto.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "support/photofixtures.h"
#include "topics/catalogue.h"

#include "../common/measure.h"

using namespace lirabel;
using namespace lirabel::mytopics;
using lirabel::bench::median;
using lirabel::bench::monotonicMs;
using lirabel::bench::residentKb;

namespace {

// Writes photo k in the given format, its hue stepping 40 degrees with k, and returns its path;
// only an orientation above 1 is written into EXIF, so 0 and 1 both leave it out. A failed open
// leaves no file but still returns the path.
QString writePhoto(const QTemporaryDir &dir, int k, test::PhotoFormat format, int orientation) {
    const QImage photo = test::markedPhoto({4032, 3024}, QColor::fromHsv(k * 40, 255, 220), Qt::white);
    QByteArray bytes = test::encodePhoto(photo, format);
    if (orientation > 1)
        bytes = test::withExifOrientation(bytes, orientation);
    const QString path = dir.filePath(QStringLiteral("photo%1").arg(k));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// From the file to the word's four pictures on disk, as a save makes them.
void savePhoto(const QString &path, const QString &out) {
    // Read reduced to the sentence size, then cut to the word's shape, the same steps benchLoad
    // takes for her topic.
    const QImage photo = readPhoto(path, sharp(PictureShape::Sentence));
    const QImage word = cutToShape(photo, sharp(PictureShape::Word));
    // The one word picture gives both pairs, under the prefixes w and wa in the same folder.
    writePicturePair(word, PictureShape::Word, out + QStringLiteral("/w"));
    writePicturePair(word, PictureShape::Memory, out + QStringLiteral("/wa"));
}

void benchSavePhoto() {
    QTemporaryDir photos, out;
    struct Kind {
        const char *name;
        test::PhotoFormat format;
        int orientation;
    };
    // PNG is given orientation 0, so it is written without EXIF.
    for (const Kind &k :
         {Kind{"baseline JPEG", test::PhotoFormat::Baseline, 1},
          Kind{"baseline JPEG, EXIF orientation 6", test::PhotoFormat::Baseline, 6},
          Kind{"progressive JPEG", test::PhotoFormat::Progressive, 1}, Kind{"PNG", test::PhotoFormat::Png, 0}}) {
        const QString path = writePhoto(photos, 0, k.format, k.orientation);
        std::vector<double> ms;
        // Seven saves into the same folder, each over the last; the median of seven is the fourth
        // fastest.
        for (int run = 0; run < 7; ++run) {
            const double t = monotonicMs();
            savePhoto(path, out.path());
            ms.push_back(monotonicMs() - t);
        }
        std::printf("a 4032 x 3024 %s (%lld bytes) saved into a topic: median %.0f ms (n=%zu)\n", k.name,
                    QFileInfo(path).size(), median(ms), ms.size());
    }
}

void benchLoad(const QString &app) {
    if (!QFile::exists(app + QStringLiteral("/Data/Farm.txt"))) {
        std::printf("no Farm in %s: the load is not measured\n", qPrintable(app));
        return;
    }
    QTemporaryDir photos, topics, settings;
    MyTopic t;
    t.title = QStringLiteral("Notre sortie à la ferme");
    for (int k = 0; k < 9; ++k) {
        // Of the nine photos the eighth is PNG, the fifth progressive and the rest baseline; only
        // the third carries orientation 6.
        const auto format = k == 7   ? test::PhotoFormat::Png
                            : k == 4 ? test::PhotoFormat::Progressive
                                     : test::PhotoFormat::Baseline;
        const QImage photo = readPhoto(writePhoto(photos, k, format, k == 2 ? 6 : 1), sharp(PictureShape::Sentence));
        t.words.append({QStringLiteral("le mot %1").arg(k), QStringLiteral("un mot %1").arg(k),
                        cutToShape(photo, sharp(PictureShape::Word))});
    }
    if (!saveTopic(topics.path(), t)) {
        std::printf("her topic could not be saved\n");
        return;
    }
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, app, settings.path());
    m.OwnTopics = {{t.code, t.title, topics.path() + QLatin1Char('/')}};
    MainForm &f = m.mainForm();
    m.snapOptions();
    // Her topic is selected by the index TopicCount, the Farm by its catalogue code.
    const int farm = topicIndexOfCode("Farm"), mine = TopicCount;
    std::vector<double> ms[2];
    long kb[2] = {0, 0};
    // Runs alternate, 20 each, so both topics meet a process in the same state; kb keeps the
    // largest growth over one load, starting at 0, so a run that frees memory counts as 0.
    for (int run = 0; run < 40; ++run) {
        const int which = run % 2;
        m.TopicIndex = qint16(which ? mine : farm);
        // SelectTopic runs before the clock starts, so only LoadTopic and the Words page's Start
        // are timed.
        m.SelectTopic();
        const long before = residentKb();
        const double start = monotonicMs();
        m.LoadTopic();
        f.words().Start();
        ms[which].push_back(monotonicMs() - start);
        kb[which] = std::max(kb[which], residentKb() - before);
    }
    std::printf("LoadTopic and the Words page: median %.2f ms for the bundled Farm, %.2f ms for her 9-photo topic "
                "(n=%zu each); resident memory grew by at most %ld kB and %ld kB\n",
                median(ms[0]), median(ms[1]), ms[0].size(), kb[0], kb[1]);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-mytopics APPFOLDER\n");
        return 2;
    }
    const QString app = QString::fromLocal8Bit(argv[1]);
    // The QApplication is made before any picture or widget work, which benchLoad's MainForm
    // needs.
    QApplication qapp(argc, argv);
    benchSavePhoto();
    benchLoad(app);
    return 0;
}
