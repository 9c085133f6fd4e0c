// The teacher's class report for a term of 25 children (termhistory.h), as
// medians:
//   - classReportHtml alone, pictures named without a look at the disk;
//   - the whole writeClassReport: the topics' files read, the pictures found,
//     the page made and written whole, from a class folder of 25 children's
//     files and one cut short.
//
//   bench-classreport APPFOLDER [--write FILE] [--only N]
//
// --write FILE writes the report (as writeClassReport makes it) to FILE and
// times nothing; --only N keeps the Nth child alone (1 to 25), for a look at one
// child's page.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "classroom/classreport.h"
#include "classroom/classroom.h"
#include "platform/savefile.h"
#include "platform/timer.h"
#include "topics/reportcontent.h"

#include "../common/measure.h"
#include "termhistory.h"

using namespace lirabel;
using lirabel::bench::median;
using lirabel::bench::monotonicMs;

namespace {

// The term's children written as the program keeps them, then read back by the
// class, so that the report is made from what a class folder really gives; and a
// file cut short, as a full disk may leave one, that the class page lists.
bool writeClass(const QString &folder, const QList<Child> &children) {
    for (const Child &c : children)
        if (!replaceFile(folder + QLatin1Char('/') + c.id + QStringLiteral(".json"), childToJson(c)))
            return false;
    return replaceFile(folder + QStringLiteral("/child26.json"), childToJson(children.first()).left(120));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench-classreport APPFOLDER [--write FILE] [--only N]\n");
        return 2;
    }
    const QString content = QFileInfo(args[1]).absoluteFilePath();
    const int write = args.indexOf(QStringLiteral("--write"));
    const int only = args.indexOf(QStringLiteral("--only"));

    const QList<ReportTopic> topics = reportTopics(content);
    QList<Child> children = bench::termHistory(topics);
    if (only > 0 && only + 1 < args.size()) {
        const int n = args[only + 1].toInt();
        if (n < 1 || n > children.size()) {
            std::fprintf(stderr, "--only takes 1 to %lld\n", static_cast<long long>(children.size()));
            return 2;
        }
        children = {children[n - 1]};
    }
    if (children.isEmpty() || children.first().topics.isEmpty()) {
        std::fprintf(stderr, "no topic of %s has words: is it a content folder?\n", qPrintable(content));
        return 1;
    }

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/class");
    QDir().mkpath(folder);
    if (!writeClass(folder, children)) {
        std::fprintf(stderr, "cannot write the class folder %s\n", qPrintable(folder));
        return 1;
    }
    ManualClock clock;
    Classroom classroom(clock);
    classroom.open(folder);
    if (classroom.children().size() != children.size() || classroom.refused().size() != 1) {
        std::fprintf(stderr, "the class read back %lld of %lld children\n",
                     static_cast<long long>(classroom.children().size()), static_cast<long long>(children.size()));
        return 1;
    }

    if (write > 0) {
        QString why;
        if (write + 1 >= args.size() || !writeClassReport(QFileInfo(args[write + 1]).absoluteFilePath(), classroom,
                                                          content, bench::termEnd(), &why)) {
            std::fprintf(stderr, "cannot write the report: %s\n", qPrintable(why));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(args[write + 1]));
        return 0;
    }

    ReportInput in;
    in.children = classroom.children();
    in.refused = classroom.refused();
    in.topics = topics;
    in.picturesFolder = content + QStringLiteral("/Pictures/");
    in.today = bench::termEnd();
    qsizetype bytes = 0;
    std::vector<double> pure;
    for (int run = 0; run < 31; ++run) {
        const double t0 = monotonicMs();
        bytes = classReportHtml(in).size();
        pure.push_back(monotonicMs() - t0);
    }
    std::printf("classReportHtml, 25 children over a term: median %.2f ms (n=%zu; target < 200 ms), %lld KB\n",
                median(pure), pure.size(), static_cast<long long>(bytes / 1024));

    const QString path = dir.path() + QStringLiteral("/class-report.html");
    std::vector<double> whole;
    for (int run = 0; run < 15; ++run) {
        const double t0 = monotonicMs();
        if (!writeClassReport(path, classroom, content, bench::termEnd())) {
            std::fprintf(stderr, "writeClassReport failed\n");
            return 1;
        }
        whole.push_back(monotonicMs() - t0);
    }
    std::printf("writeClassReport (32 topic files read, pictures found, page written whole): median %.2f ms (n=%zu)\n",
                median(whole), whole.size());
    return 0;
}
