/*
 * Reads the command line with a QCommandLineParser built from the Options table plus hand-made
 * help and version options. The first outcome found wins: a parse error, help text, the version, a
 * positional argument, or --system or --replace without an import, each ending with an exit code.
 * Otherwise the content folder is settled: --content is checked by contentFolderProblem(), else
 * findContentFolder() tries the program's folder and then ../share/lirabel beside it. findGuide()
 * searches the chosen content folder and the program's own for a guide page.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace lirabel {

namespace {

// The options besides --help and --version; one row each. A value name makes
// an option take a value.
struct OptionRow {
    // valueName is empty for a switch; readCommandLine tests its first character to tell a switch
    // from an option that takes a value.
    const char *name, *valueName, *description;
    // A hidden row is accepted on the command line but left out of the help text.
    bool hidden = false;
};
const OptionRow Options[] = {
    {"content", "DIR",
     "Read the words, pictures and voices from DIR, the folder that holds Data, Pictures and Sounds "
     "(check a folder of your own first with the content generator's --check: see the guide)."},
    {"voices", "",
     "Open the teachers' window instead: record your own voice for any spoken item; the program then says "
     "it in that voice."},
    {"import-voices", "FILE",
     "Take in the recordings of a voices file a teacher exported from her window (Export), without a window: "
     "into your own voices folder, or the school's with --system. Recordings already there are kept unless "
     "--replace is given."},
    {"import-topic", "FILE",
     "Take in a topic a teacher exported from her window (Export topic), with its pictures and her recordings, "
     "without a window: into your own topics, or the school's with --system. A topic of the same code or title "
     "comes in as a copy unless --replace is given."},
    {"system", "",
     "With --import-voices or --import-topic: into the school's folders, for every account (the first of "
     "$XDG_DATA_DIRS/lirabel/voices and .../topics that can be written, /usr/local/share/lirabel/... by "
     "default)."},
    {"replace", "",
     "With --import-voices: the file's recordings replace those already there. With --import-topic: the "
     "file's topic replaces the one of the same code or title."},
    // For the package's tests: loads the topic, plays its first word and exits.
    {"try-topic", "CODE", "", true},
    // Qt's own choice of window system, as every Qt program takes it.
    {"platform", "NAME", "", true},
};

QString folderOf(const QString &base, const QString &relative) {
    // cleanPath resolves "..": "/opt/app/bin" with "../share/lirabel" gives
    // "/opt/app/share/lirabel".
    return QDir::cleanPath(base + QLatin1Char('/') + relative);
}

bool holdsContent(const QString &dir) {
    // Each of the three must be a directory; unlike contentFolderProblem(), readability is not
    // checked here.
    return std::all_of(ContentFolders.begin(), ContentFolders.end(),
                       [&](const QString &sub) { return QFileInfo(dir + QLatin1Char('/') + sub).isDir(); });
}

} // namespace

QString contentFolderProblem(const QString &dir) {
    const QFileInfo info(dir);
    if (!info.exists())
        return QStringLiteral("%1: no such folder").arg(dir);
    if (!info.isDir())
        return QStringLiteral("%1: is a file, not a folder").arg(dir);
    QStringList missing;
    // A missing folder is collected, but an unreadable one returns at once. A folder with no
    // Sounds and an unreadable Data is therefore reported as unreadable.
    for (const QString &sub : ContentFolders) {
        const QFileInfo f(dir + QLatin1Char('/') + sub);
        if (!f.isDir())
            missing << sub;
        else if (!f.isReadable() || !f.isExecutable())
            return QStringLiteral("%1: cannot be read").arg(f.filePath());
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("%1: not a content folder, it has no %2 folder").arg(dir, missing.join(QStringLiteral(", ")));
}

QString findContentFolder(const QString &programFolder) {
    // The folder beside the program is tried before ../share/lirabel.
    for (const QString &dir :
         {QDir::cleanPath(programFolder), folderOf(programFolder, QStringLiteral("../share/lirabel"))})
        if (holdsContent(dir))
            return dir;
    return {};
}

QString findGuide(const QString &contentFolder, const QString &programFolder) {
    // The content folder comes first; when it is also the program's own, it is searched twice,
    // which changes no result.
    QStringList places{contentFolder};
    if (const QString own = findContentFolder(programFolder); !own.isEmpty())
        places << own;
    // The teachers' page a browser shows; the README, where a build made none.
    for (const char *name : {"guide.html", "README.md"})
        for (const QString &dir : places)
            if (const QString path = dir + QLatin1Char('/') + QLatin1String(name); QFileInfo(path).isFile())
                return QDir::cleanPath(path);
    return {};
}

StartOptions readCommandLine(const QStringList &arguments, const QString &programFolder) {
    StartOptions result;
    QCommandLineParser parser;
    // -platform, as Qt spells it; -h and -v stay what they are.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Lirabel: French words for children who cannot read yet, with pictures and voices."));
    // Not addHelpOption(): its --help-all would offer Qt's own options, which
    // the command line is read too early to take (QT_QPA_PLATFORM and the like
    // still work).
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show these options and exit."));
    // Handled by hand below, since addHelpOption() is not used.
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(version);
    for (const OptionRow &row : Options) {
        // An empty value name makes the option a switch; any other name makes it take a value.
        QCommandLineOption option(QString::fromLatin1(row.name), QString::fromUtf8(row.description),
                                  QString::fromLatin1(row.valueName));
        if (row.hidden)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // Every refusal prefixes the program's name, exits with code 2 and returns the result built so
    // far.
    auto refuse = [&](const QString &line) {
        result.error = QStringLiteral("lirabel: ") + line;
        result.exitCode = 2;
        return result;
    };
    // An unknown option or a missing value stops here, before help or version are looked at.
    if (!parser.parse(arguments))
        return refuse(parser.errorText() + QStringLiteral(" (see lirabel --help)"));
    // Help is checked before version, so "--help --version" prints only the help.
    if (parser.isSet(help)) {
        result.output = parser.helpText();
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("lirabel %1\n").arg(QLatin1String(LIRABEL_VERSION));
        result.exitCode = 0;
        return result;
    }
    // Only the first stray argument is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1' (see lirabel --help)")
                          .arg(parser.positionalArguments().constFirst()));
    for (const OptionRow &row : Options) {
        const QString name = QString::fromLatin1(row.name);
        if (parser.isSet(name))
            result.given.insert(name, *row.valueName ? parser.value(name) : QString());
    }

    // Example: "--replace" alone is refused, while "--system --import-topic FILE" passes.
    for (const char *option : {"system", "replace"})
        if (result.isSet(QLatin1String(option)) && !result.isSet(QStringLiteral("import-voices")) &&
            !result.isSet(QStringLiteral("import-topic")))
            return refuse(
                QStringLiteral("--%1 goes with --import-voices FILE or --import-topic FILE (see lirabel --help)")
                    .arg(QLatin1String(option)));

    if (result.isSet(QStringLiteral("content"))) {
        const QString dir = result.value(QStringLiteral("content"));
        if (const QString problem = contentFolderProblem(dir); !problem.isEmpty())
            return refuse(problem);
        // A relative path is made absolute from the current folder, and the search beside the
        // program is skipped.
        result.contentFolder = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
        return result;
    }
    // When neither place holds the three folders, the refusal names the second place tried.
    result.contentFolder = findContentFolder(programFolder);
    if (result.contentFolder.isEmpty())
        return refuse(QStringLiteral("no content (Data, Pictures, Sounds) beside the program nor in %1; "
                                     "name a content folder with --content DIR")
                          .arg(folderOf(programFolder, QStringLiteral("../share/lirabel"))));
    return result;
}

} // namespace lirabel
