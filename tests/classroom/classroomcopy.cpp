// One copy of the program's class, driven line by line on standard input, so that
// a test can run several copies at once on one class folder as two accounts or
// two computers would. Each command answers one line on standard output:
//   open <folder>            reads the class            -> "ok <children>"
//   add <name>               adds a child               -> "ok <id>" or "error <why>"
//   play <id> <topic>        the child taps her face and the topic starts -> "ok"
//   answer <word> <n>        n right answers at the first try, each saved at once:
//                            "saved" after each, or "error <why>"
//   forget <id>              -> "ok" or "error <why>"
//   who                      -> "player <id>" or "player none"
//   quit                     saves and ends

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "classroom/classroom.h"
#include "platform/timer.h"

using namespace lirabel;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QtClock clock;
    Classroom classroom(clock);
    QTextStream in(stdin);
    QTextStream out(stdout);
    const auto say = [&](const QString &line) {
        out << line << '\n';
        out.flush();
    };
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = w.value(0);
        QString why;
        if (command == QLatin1String("open")) {
            classroom.open(w.value(1));
            say(QStringLiteral("ok %1").arg(classroom.children().size()));
        } else if (command == QLatin1String("add")) {
            say(classroom.addChild(w.value(1), 1, &why) ? QStringLiteral("ok ") + classroom.children().last().id
                                                        : QStringLiteral("error ") + why);
        } else if (command == QLatin1String("play")) {
            classroom.choosePlayer(w.value(1));
            classroom.topicStarted(w.value(2));
            say(QStringLiteral("ok"));
        } else if (command == QLatin1String("answer")) {
            const ItemKey word{ItemKey::Word, w.value(1).toInt()};
            for (int n = w.value(2).toInt(); n > 0; --n) {
                classroom.answered(word, QStringLiteral("un mot"), word, true);
                say(classroom.lastSaveError().isEmpty() ? QStringLiteral("saved")
                                                        : QStringLiteral("error ") + classroom.lastSaveError());
            }
        } else if (command == QLatin1String("forget")) {
            say(classroom.forgetChild(w.value(1), &why) ? QStringLiteral("ok") : QStringLiteral("error ") + why);
        } else if (command == QLatin1String("who")) {
            say(QStringLiteral("player ") + (classroom.player() ? classroom.player()->id : QStringLiteral("none")));
        } else if (command == QLatin1String("quit")) {
            break;
        }
    }
    return 0;
}
