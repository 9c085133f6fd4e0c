/*
 * Starts the program in stages. First the command line is read under a bare QCoreApplication, so
 * runs that only print output and the administrator's imports end without a display. Next a window
 * system is chosen and a QApplication is built, with a "-platform" argument added when one was
 * chosen. The program then runs either the voices window, a topic trial, or the main Program,
 * which is wired to a clock, a sound player and a random source. The Program's voices get their
 * root and their texts, and any interrupted take is recovered, before anything plays; exec runs
 * until the main form emits ended.
 */
#include <QApplication>
#include <QFont>
#include <cstdio>
#include <vector>

#include "app/commandline.h"
#include "app/mainform.h"
#include "app/program.h"
#include "app/trytopic.h"
#include "platform/desktop.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "voices/takestore.h"
#include "voices/topicsharing.h"
#include "voices/voicesharing.h"
#include "voices/voiceswindow.h"

int main(int argc, char **argv) {
    // The command line is read before the window system is reached, so that
    // --help, --version and a refused folder need no display.
    lirabel::StartOptions options;
    // These are declared outside the block below, because the QCoreApplication that fills them is
    // destroyed when that block ends.
    QString programFolder;
    QStringList arguments;
    {
        // Only one Qt application object may exist at a time, so this reader is scoped to the
        // block and gone before the QApplication is made.
        QCoreApplication reader(argc, argv);
        programFolder = QCoreApplication::applicationDirPath();
        arguments = reader.arguments();
        // An exitCode below zero means the program goes on; zero or more means readCommandLine has
        // already decided the outcome and the text to print.
        options = lirabel::readCommandLine(arguments, programFolder);
        // An administrator's import needs no window.
        if (options.exitCode < 0 && options.isSet(QStringLiteral("import-voices")))
            return lirabel::importVoicesCommand(options.value(QStringLiteral("import-voices")),
                                                options.isSet(QStringLiteral("system")),
                                                options.isSet(QStringLiteral("replace")), options.contentFolder);
        // Checked after import-voices, so when both options are given only the voice import runs.
        if (options.exitCode < 0 && options.isSet(QStringLiteral("import-topic")))
            return lirabel::importTopicCommand(options.value(QStringLiteral("import-topic")),
                                               options.isSet(QStringLiteral("system")),
                                               options.isSet(QStringLiteral("replace")));
    }
    // The output goes to stdout and any error to stderr on a line of its own, and the process ends
    // with the chosen code before any window system is touched.
    if (options.exitCode >= 0) {
        std::fputs(qPrintable(options.output), stdout);
        if (!options.error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return options.exitCode;
    }

    // On a Wayland desktop with XWayland the side windows need X to be placed.
    const lirabel::WindowSystemChoice windowSystem = lirabel::chooseWindowSystem(arguments);
    if (!windowSystem.warning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(windowSystem.warning));
    // Qt's argv is rebuilt so that the chosen platform can be appended as "-platform <name>". The
    // pointers stay valid because platformFlag and platform both outlive app.
    std::vector<char *> qtArguments(argv, argv + argc);
    char platformFlag[] = "-platform";
    QByteArray platform = windowSystem.platform.toLocal8Bit();
    if (!platform.isEmpty())
        qtArguments.insert(qtArguments.end(), {platformFlag, platform.data()});
    // A trailing null, as argv has, is not counted: three original arguments plus the flag pair
    // give a size of 6 and a count of 5.
    qtArguments.push_back(nullptr);
    // QApplication keeps a reference to this count, so it must be a local that lives as long as
    // app.
    int qtArgumentCount = int(qtArguments.size()) - 1;
    QApplication app(qtArgumentCount, qtArguments.data());
    app.setApplicationName(QStringLiteral("lirabel"));
    lirabel::installFontSubstitutes();
    // The voices window runs instead of the main program and returns its own exit code.
    if (options.isSet(QStringLiteral("voices")))
        return lirabel::runVoicesWindow(app, options.contentFolder);

    lirabel::QtClock clock;
    lirabel::PcmSoundPlayer sound;
    lirabel::StdRandom random;
    // clock, sound and random are declared before Program, so they outlive the Program that is
    // handed them.
    lirabel::Program m({clock, sound, random}, options.contentFolder, lirabel::settingsFolder());
    // Only a guide that is found replaces GuidePath; otherwise Program keeps its own value.
    if (const QString guide = lirabel::findGuide(options.contentFolder, programFolder); !guide.isEmpty())
        m.GuidePath = guide;
    // A factory rather than a device: Program can make a new PulseAudio device whenever it needs
    // one.
    m.audioDevices = [] { return std::make_unique<lirabel::PulseAudioDevice>(); };
    m.Voices.setRoot(lirabel::voicesFolder(), lirabel::schoolVoicesFolders());
    // The texts to be said combine the bundled said lists with those of every teacher's topic
    // listed in the own and school folders.
    m.Voices.setSaidTexts(lirabel::saidTexts(lirabel::withOwnTopics(
        lirabel::readVoiceGroups(lirabel::saidListsFolder(m.AppPath)), lirabel::mytopics::listAllTopics())));
    // A take the voices window was killed in the middle of saving goes back to the
    // one before, whole, before any of it is played.
    lirabel::recoverInterruptedTake(m.Voices.root());
    // A topic trial uses the same configured Program and sound player and exits with its result,
    // without showing the main window.
    if (options.isSet(QStringLiteral("try-topic")))
        return lirabel::tryTopic(m, sound, options.value(QStringLiteral("try-topic")));
    m.Main();
    // The main form's ended signal quits the event loop, which makes exec return.
    QObject::connect(&m.mainForm(), &lirabel::MainForm::ended, &app, &QApplication::quit);
    return app.exec();
}
