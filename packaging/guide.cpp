// lirabel-guide: makes the teachers' guide, one HTML page a browser opens from
// the Help window, out of the README's sections for teachers ("What it is" and
// every "For teachers: ..." section), in the README's order.
//
//   lirabel-guide README.md OUT.html

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <cstdio>

namespace {

// The sections of a Markdown text whose level-2 heading a teacher reads, each
// with its heading.
QString teachersSections(const QString &markdown) {
    QStringList kept;
    bool keep = false;
    bool fenced = false;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            fenced = !fenced;
        if (!fenced && line.startsWith(QLatin1String("## "))) {
            const QString title = line.mid(3).trimmed();
            keep = title == QLatin1String("What it is") || title.startsWith(QLatin1String("For teachers"));
        } else if (!fenced && line.startsWith(QLatin1String("# "))) {
            keep = false;
        }
        if (keep)
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// The page's fonts, named as a browser finds them: first those the program's
// package installs (fonts-liberation2, fonts-dejavu-core), which draw every mark
// the guide uses (the arrows, the school's voice mark), then the browser's own.
// Qt's own names ('Sans Serif', 'monospace') are no font a browser has.
const char *const TextFonts = "font-family:'Liberation Sans', 'DejaVu Sans', sans-serif;";
const char *const CodeFonts = "font-family:'Liberation Mono', 'DejaVu Sans Mono', monospace;";

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lirabel-guide README.md OUT.html\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lirabel-guide: %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    const QString sections = teachersSections(QString::fromUtf8(in.readAll()));
    if (sections.isEmpty()) {
        std::fprintf(stderr, "lirabel-guide: %s has no section for teachers\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QStringLiteral("# Lirabel: a guide for teachers\n\n") + sections,
                    QTextDocument::MarkdownDialectGitHub);
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Lirabel: a guide for teachers"));
    QString html = doc.toHtml();
    static const QRegularExpression code(QStringLiteral("font-family:'[^']*mono[^']*';"),
                                         QRegularExpression::CaseInsensitiveOption);
    html.replace(code, QString::fromLatin1(CodeFonts));
    static const QRegularExpression text(QStringLiteral("font-family:'[^']*';"));
    html.replace(text, QString::fromLatin1(TextFonts));
    // A readable line on a wide screen, and a page that prints.
    html.replace(QStringLiteral("</head>"),
                 QStringLiteral("<meta charset=\"utf-8\"><style>body { max-width: 46em; margin: 1em auto; "
                                "padding: 0 1em; line-height: 1.4; } pre { white-space: pre-wrap; }</style></head>"));
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "lirabel-guide: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
