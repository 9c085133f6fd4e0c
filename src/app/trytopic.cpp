/*
 * Runs one topic end to end on a shown main window: it finds the topic's index by code, then
 * selects and loads the topic, starts the Words page, presses the first picture and polls events
 * until the sound player reports samples taken after the press, for at most five seconds. Each
 * failure prints one line to standard error and returns 1; success prints the content path, topic,
 * word count and played file, and returns 0.
 */
#include "app/trytopic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <cstdio>

#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "platform/soundplayer.h"
#include "topics/catalogue.h"

namespace lirabel {

namespace {
int fail(const QString &line) {
    std::fprintf(stderr, "lirabel: %s\n", qPrintable(line));
    return 1;
}
} // namespace

int tryTopic(Program &m, PcmSoundPlayer &sound, const QString &code) {
    const int index = topicIndexOfCode(code.toLatin1().constData());
    // An unknown code stops before any window is made.
    if (index < 0)
        return fail(QStringLiteral("%1: no such topic").arg(code));
    MainForm &f = m.mainForm();
    f.show();
    m.TopicIndex = static_cast<qint16>(index);
    m.SelectTopic();
    if (!m.LoadTopic())
        return fail(QStringLiteral("%1: the topic file could not be loaded from %2").arg(code, m.DataPath));
    f.words().Start();
    QApplication::processEvents();

    // The sound's file is looked up before the press, so a missing file gets its own message
    // instead of a five-second wait.
    const QString name = m.topicSound(QStringLiteral("0"));
    const QString file = findContentFile(m.SoundsPath, name);
    if (file.isEmpty())
        return fail(QStringLiteral("%1: no such sound").arg(m.SoundsPath + name));
    m.InputReady = true;
    PictureBox *picture = f.words().pictureBoxes[0];
    const QPoint centre = picture->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, picture->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    const auto clicked = std::chrono::steady_clock::now();
    QApplication::sendEvent(picture, &press);
    QElapsedTimer waited;
    waited.start();
    // Only samples whose start time is at or after the press count, so an earlier sound cannot
    // pass the check.
    while (sound.firstSamplesTime() < clicked && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (sound.firstSamplesTime() < clicked)
        return fail(QStringLiteral("%1: loaded, but %2 did not play (no sound server?)").arg(code, file));
    std::printf("content %s\ntopic %s %d words\nplayed %s\n",
                qPrintable(QDir::cleanPath(QFileInfo(m.AppPath).absoluteFilePath())), qPrintable(m.TopicCode),
                int(m.WordCount), qPrintable(file));
    std::fflush(stdout);
    return 0;
}

} // namespace lirabel
