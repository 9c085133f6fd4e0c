/*
 * Builds the teachers' printable vocabulary sheet as one UTF-8 HTML string and writes it beside
 * the pack. vocabularySheet orders the topics by catalogue index and asks topicPage for one
 * section each. Each section holds a header, a grid of word figures and, where the topic has
 * sentences, a two-column grid of sentence figures. Every text goes through esc or shown before it
 * enters the markup. writeVocabularySheet rewrites the file only when its bytes differ.
 */
#include "vocabulary.h"

#include "contentformat/names.h"
#include "drawing.h"
#include "pack.h"
#include "sources.h"
#include "topics/catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace lirabel::content {

namespace {

// Written as XHTML-compatible HTML (every element closed, attributes quoted), so
// that any XML reader can take it apart as well as a browser shows it.
const char *const Style = R"(
@page { size: A4; margin: 12mm; }
* { box-sizing: border-box; }
html { background: #fff; }
body { margin: 0; color: #1f2933; font: 12pt/1.3 "Comic Neue", "Liberation Sans", "DejaVu Sans", sans-serif; }
section.topic { break-after: page; page-break-after: always; }
section.topic:last-of-type { break-after: auto; page-break-after: auto; }
.running { margin: 0 0 1mm; font-size: 8.5pt; color: #7b8794; display: flex; justify-content: space-between; }
h2 { margin: 0 0 3mm; padding-bottom: 1.5mm; font-size: 20pt; line-height: 1.15; border-bottom: 0.6mm solid #3e7cb1; }
h2 .english { font-size: 11pt; font-weight: normal; color: #7b8794; margin-left: 2mm; }
h3 { margin: 5mm 0 2.5mm; font-size: 12.5pt; color: #3e7cb1; }
h3 .english { font-size: 9.5pt; font-weight: normal; color: #7b8794; margin-left: 1.5mm; }
figure { margin: 0; break-inside: avoid; page-break-inside: avoid; }
img { display: block; width: 100%; height: auto; border-radius: 1.5mm; border: 0.3mm solid #cbd2d9; }
.words { display: grid; gap: 3mm 2.5mm; }
.word figcaption { margin-top: 1mm; text-align: center; line-height: 1.2; }
.word span { display: block; }
.word .definite { font-weight: bold; }
.sentences { display: grid; grid-template-columns: 1fr 1fr; gap: 4mm 5mm; }
.sentence { display: flex; align-items: center; gap: 3mm; }
.sentence img { flex: 0 0 42mm; width: 42mm; }
.many .sentence img { flex-basis: 34mm; width: 34mm; }
.many .sentence { font-size: 11pt; }
.sentence p { margin: 0; }
.sentence .statement { font-weight: bold; }
.sentence .question { margin-top: 1mm; font-style: italic; }
@media screen {
  html { background: #e4e7eb; }
  body { max-width: 210mm; margin: 0 auto; }
  section.topic { background: #fff; padding: 12mm; min-height: 297mm; margin-bottom: 6mm; }
}
)";

// Escapes &, <, > and " so that topic text cannot break the markup or its quoted attributes.
QString esc(const QString &text) {
    return text.toHtmlEscaped();
}

// Text shown on the page: escaped, and in the French way a question or
// exclamation mark (or a colon) stays on the line of the word before it.
QString shown(const QString &text) {
    // Only a single plain space directly before the mark is replaced. Escaping runs first, and it
    // neither adds nor removes spaces.
    static const QRegularExpression beforeMark(QStringLiteral(" (?=[?!:;])"));
    return esc(text).replace(beforeMark, QString(QChar(0x00A0)));
}

// The name and the alt text are escaped too. The width and height attributes are the picture's own
// size in pixels, while the CSS scales it to its column.
QString picture(const QString &name, QSize size, const QString &alt) {
    // The pack writes its word and sentence pictures as JPEG.
    return QStringLiteral("<img src=\"Pictures/%1.jpg\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
        .arg(esc(name))
        .arg(size.width())
        .arg(size.height())
        .arg(esc(alt));
}

// Two rows of words at most: the page keeps room for the sentences below.
int wordColumns(qsizetype words) {
    // Examples: 12 words give 6 columns in 2 rows, 9 give 5, and 3 give the minimum of 4 columns
    // in a single row.
    return int(std::max<qsizetype>(4, (words + 1) / 2));
}

// number and count fill the running header "n / count". t.index must be a valid catalogue index;
// vocabularySheet passes only topics whose index is not negative.
QString topicPage(const Topic &t, int number, int count) {
    using namespace names;
    const QString english = QString::fromUtf8(Topics[t.index].tooltip).trimmed();
    QString h;
    h += QStringLiteral("<section class=\"topic\" id=\"%1\">\n").arg(esc(t.code));
    h += QStringLiteral("<p class=\"running\"><span>Lirabel · vocabulaire</span><span>%1 / %2</span></p>\n")
             .arg(number)
             .arg(count);
    h += QStringLiteral("<h2><span class=\"caption\">%1</span><span class=\"english\" lang=\"en\">%2</span></h2>\n")
             .arg(shown(t.title), esc(english));

    h += QStringLiteral("<h3>Les mots<span class=\"english\" lang=\"en\">Words</span></h3>\n");
    h += QStringLiteral("<div class=\"words\" style=\"grid-template-columns: repeat(%1, 1fr)\">\n")
             .arg(wordColumns(t.words.size()));
    const QSize wordSize = wordPictureSize(t);
    // The position i is also the word's picture number, so the loop must follow t.words in order.
    for (int i = 0; i < t.words.size(); ++i) {
        const Word &w = t.words[i];
        // Where both forms are written alike (numbers, days, ...) one line says both.
        const QString forms =
            w.definite == w.indefinite
                ? QStringLiteral("<span class=\"definite indefinite\">%1</span>").arg(shown(w.definite))
                : QStringLiteral("<span class=\"definite\">%1</span><span class=\"indefinite\">%2</span>")
                      .arg(shown(w.definite), shown(w.indefinite));
        // The alt text is the indefinite form, so the picture is named even when it fails to load.
        h += QStringLiteral("<figure class=\"word\">%1<figcaption>%2</figcaption></figure>\n")
                 .arg(picture(wordPicture(t.code, i), wordSize, w.indefinite), forms);
    }
    h += QStringLiteral("</div>\n");

    // A topic without sentences has no sentence heading at all, not an empty grid.
    if (!t.sentences.isEmpty()) {
        h += QStringLiteral("<h3>Les phrases<span class=\"english\" lang=\"en\">Sentences</span></h3>\n");
        // Eight or nine sentences take more rows: smaller pictures keep them on the page.
        h += t.sentences.size() > 7 ? QStringLiteral("<div class=\"sentences many\">\n")
                                    : QStringLiteral("<div class=\"sentences\">\n");
        for (int s = 0; s < t.sentences.size(); ++s) {
            const Sentence &st = t.sentences[s];
            h += QStringLiteral("<figure class=\"sentence\">%1<figcaption><p class=\"statement\">%2</p>"
                                "<p class=\"question\">%3</p></figcaption></figure>\n")
                     .arg(picture(sentencePicture(t.code, s), PictureSize::Sentence, st.statement), shown(st.statement),
                          shown(st.question));
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</section>\n");
    return h;
}

} // namespace

// Topics with a negative index are left out. The list holds pointers into sources.topics, so
// sources must outlive it.
QByteArray vocabularySheet(const ContentSources &sources) {
    // The pages follow the catalogue, as the topic chooser does, not the file names.
    QList<const Topic *> topics;
    for (const Topic &t : sources.topics)
        if (t.index >= 0)
            topics << &t;
    // Pages are numbered by their place after sorting, not by catalogue index, so "1 / N" counts
    // only the topics shown.
    std::sort(topics.begin(), topics.end(), [](const Topic *a, const Topic *b) { return a->index < b->index; });

    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n"
                               "<meta charset=\"utf-8\" />\n<title>Lirabel · le vocabulaire des thèmes</title>\n"
                               "<style>");
    h += QString::fromUtf8(Style);
    h += QStringLiteral("</style>\n</head>\n<body>\n");
    for (int n = 0; n < topics.size(); ++n)
        h += topicPage(*topics[n], n + 1, int(topics.size()));
    h += QStringLiteral("</body>\n</html>\n");
    // The encoding matches the meta charset declared in the head.
    return h.toUtf8();
}

SheetWrite writeVocabularySheet(const ContentSources &sources, const QString &packDir, QString *error) {
    const QByteArray bytes = vocabularySheet(sources);
    const QString path = packDir + QLatin1Char('/') + VocabularySheetName;
    QFile old(path);
    // Identical bytes leave the file untouched, modification time included. A missing or
    // unreadable file simply falls through to writing.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return SheetWrite::Unchanged;
    // The read handle is released before the same path is replaced.
    old.close();
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier sheet whole.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return SheetWrite::Written;
    // error is optional and is set only on failure.
    if (error)
        *error = QStringLiteral("%1: cannot be written: %2").arg(path, f.errorString());
    return SheetWrite::Failed;
}

} // namespace lirabel::content
