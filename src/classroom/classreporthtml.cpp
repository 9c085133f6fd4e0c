// The class report's page: HTML5 with its CSS inline and a small SVG chart per
// topic, printable on A4. Every text that comes from a file (names, captions,
// codes, file names, reasons) is escaped: it shows as written, never as markup.

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>

#include "classroom/classreport.h"
#include "classroom/reportparts.h"
#include "contentformat/names.h"

namespace lirabel {

namespace {

using namespace report;

// The print rules drop the on-screen sheet look and start each child's section on a new page.
// Faces sit 9 to a row, and item cards 5 to a row on the class page and 6 on a child's page.
const char *const Style = R"css(
@page { size: A4; margin: 12mm; }
* { box-sizing: border-box; }
html { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt; color: #263238; }
body { margin: 0; background: #e6eaee; }
.sheet { width: 210mm; min-height: 297mm; margin: 6mm auto; padding: 12mm; background: #fff;
  box-shadow: 0 0.5mm 3mm rgba(0,0,0,.18); }
@media print {
  body { background: none; }
  .sheet { width: auto; min-height: 0; margin: 0; padding: 0; box-shadow: none; }
  .child { break-before: page; }
}
a { color: inherit; text-decoration: none; }
h1 { font-size: 20pt; margin: 0; color: #1d5b8f; overflow-wrap: anywhere; }
h2 { font-size: 12.5pt; margin: 6mm 0 2.5mm; padding-bottom: 0.8mm; color: #1d5b8f;
  border-bottom: 0.6mm solid #f2b84b; break-after: avoid; }
p { margin: 0 0 2mm; }
.top { display: flex; align-items: center; gap: 5mm; }
.date, .note, .small, .empty { color: #5f7480; }
.note { font-size: 8.5pt; margin-top: -1mm; }
.small { font-size: 7.5pt; }
.empty { font-style: italic; }
.sw { display: inline-block; width: 2.2mm; height: 2.2mm; border-radius: 0.4mm; vertical-align: -0.2mm; }
ul { list-style: none; padding: 0; margin: 0; }
.faces { display: grid; grid-template-columns: repeat(9, minmax(0, 1fr)); gap: 2.5mm 1.5mm; }
.faces li { text-align: center; break-inside: avoid; }
.face { position: relative; display: inline-block; flex: none; width: 13mm; height: 13mm;
  border-radius: 50%; overflow: hidden; vertical-align: middle; }
.face .initial { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center;
  color: #fff; font-weight: bold; font-size: 6.5mm; }
.face img { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: cover; }
.face.big { width: 25mm; height: 25mm; }
.face.big .initial { font-size: 12mm; }
.name { display: block; font-size: 8.5pt; margin-top: 0.5mm; overflow-wrap: anywhere; }
.items { display: grid; grid-template-columns: repeat(5, minmax(0, 1fr)); gap: 2mm; }
.child .items { grid-template-columns: repeat(6, minmax(0, 1fr)); }
.item { border: 0.3mm solid #dde4e8; border-radius: 2mm; padding: 1.2mm; text-align: center;
  break-inside: avoid; }
.pic { display: block; width: 100%; height: 19mm; object-fit: contain; }
.child .pic { height: 16mm; }
.nopic { background: #f0f3f5; border-radius: 1.5mm; }
.caption { font-weight: bold; margin-top: 0.8mm; line-height: 1.15; overflow-wrap: anywhere; }
.count { color: #b03a2e; font-weight: bold; }
.topics { display: grid; grid-template-columns: repeat(4, minmax(0, 1fr)); gap: 2mm; }
.topic { border: 0.3mm solid #dde4e8; border-radius: 2mm; padding: 1.2mm 1.5mm; break-inside: avoid; }
.topic h3 { font-size: 9pt; margin: 0 0 0.5mm; overflow-wrap: anywhere; }
.topic svg { display: block; width: 100%; height: auto; }
.games { font-size: 7.5pt; margin: 0.5mm 0 0; color: #37474f; }
table { border-collapse: collapse; font-size: 9pt; }
td, th { text-align: left; padding: 1mm 3mm 1mm 0; border-bottom: 0.3mm solid #dde4e8; vertical-align: top; }
tr { break-inside: avoid; }
)css";

// Plain text for HTML, in element content and in quoted attributes alike;
// control characters are dropped.
QString esc(const QString &text) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        // Tab and newline become spaces. All other characters below 0x20, DEL and 0x80–0x9F are
        // dropped, so a carriage return disappears.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            plain += QLatin1Char(' ');
        else if (c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() > 0x9f))
            plain += c;
    }
    // Qt's escaping covers < > & and "; the apostrophe is done here for
    // attributes quoted either way.
    return plain.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// French puts a space before ! ? : ; that the line must not break at.
QString keepFrenchSpaces(QString text) {
    for (const char mark : {'!', '?', ':', ';'})
        text.replace(QStringLiteral(" ") + QLatin1Char(mark), QString(QChar(0xa0)) + QLatin1Char(mark));
    return text;
}

QString plural(int n, const char *one, const char *many) {
    // Only 1 takes the singular, so 0 reads "0 children".
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

QString minutesText(qint64 seconds) {
    // Rounds to the nearest minute: 89 s gives 1 and 90 s gives 2. From 1 to 29 s the text is
    // "<1", so callers pass the result through esc.
    const qint64 minutes = (seconds + 30) / 60;
    if (seconds > 0 && minutes == 0)
        return QStringLiteral("<1");
    return QString::number(minutes);
}

// Under 60 rounded minutes the text reads "N min". From 60 on it reads hours and two-digit
// minutes, so 3700 s gives (3730)/60 = 62, shown as "1 h 02 min". 3570 s already rounds to "1 h 00
// min".
QString durationText(qint64 seconds) {
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return minutesText(seconds) + QStringLiteral(" min");
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString percent(qint64 part, qint64 whole) {
    // Rounds half up in integers: 2 of 3 gives (200 + 1)/3 = 67%. A whole of 0 gives "0%".
    return QString::number(whole > 0 ? (100 * part + whole / 2) / whole : 0) + QLatin1Char('%');
}

// A friendly colour of the child's own, behind their initial.
QString faceColour(int face) {
    // The hue steps by 47° per face, wrapping at 360: face 1 gives 47 and face 8 gives 376 − 360 =
    // 16.
    return QStringLiteral("hsl(%1,55%,58%)").arg((face * 47) % 360);
}

QString initialOf(const QString &name) {
    const QString t = name.trimmed();
    if (t.isEmpty())
        return QStringLiteral("?");
    // A first character outside the BMP takes two UTF-16 units, so both are kept. A blank name
    // shows "?".
    return (t.size() > 1 && t[0].isHighSurrogate() ? t.left(2) : t.left(1)).toUpper();
}

// A bar's colour by the share right at the first try.
const char *barColour(int rightFirst, int asked) {
    // Compares without division: green from three in four, amber from half, red below. For 5 of 8,
    // 20 < 24 but 10 >= 8, so the bar is amber.
    if (4 * rightFirst >= 3 * asked)
        return "#3f9e63";
    if (2 * rightFirst >= asked)
        return "#e3a72f";
    return "#d9654f";
}

// Builds the whole document as a QString in out_ and converts it to UTF-8 at the end. in_ is held
// by reference, so the input must outlive the Page. make writes the class page first, then one
// section per child in input order.
class Page {
public:
    explicit Page(const ReportInput &in) : in_(in), weeks_(clampedWeeks(in.weeks)) {}

    QByteArray make() {
        out_.reserve(64 * 1024 + in_.children.size() * 24 * 1024);
        const QString title = QStringLiteral("Class report, ") + in_.today.toString(QStringLiteral("d MMMM yyyy"));
        out_ += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                esc(title) + QStringLiteral("</title>\n<style>") + QLatin1String(Style) +
                QStringLiteral("</style>\n</head>\n<body>\n");
        classPage();
        for (const Child &c : in_.children)
            childPage(c);
        out_ += QStringLiteral("</body>\n</html>\n");
        return out_.toUtf8();
    }

private:
    // The picture's file: address, empty when it has none.
    QString pictureUrl(const QString &stem) const {
        // Without findPicture the path is built without checking that the file exists. An empty
        // path gives an empty URL, and the caller then shows the placeholder or the bare initial.
        const QString path =
            in_.findPicture ? in_.findPicture(stem) : in_.picturesFolder + stem + QStringLiteral(".jpg");
        // Percent-encoded as a file: URL, then escaped again where it goes into an attribute.
        return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }

    void face(const Child &c, bool big) {
        out_ += QStringLiteral("<span class=\"face%1\" style=\"background:%2\"><span class=\"initial\">%3</span>")
                    .arg(big ? QStringLiteral(" big") : QString(), faceColour(c.face), esc(initialOf(c.name)));
        // When found, the picture is positioned over the coloured initial and covers it.
        if (const QString url = pictureUrl(names::facePicture(c.face)); !url.isEmpty())
            out_ += QStringLiteral("<img src=\"") + esc(url) + QStringLiteral("\" alt=\"\">");
        out_ += QStringLiteral("</span>");
    }

    // A blank name shows as "(no name)" in headings and lists.
    QString nameOf(const Child &c) const { return c.name.trimmed().isEmpty() ? QStringLiteral("(no name)") : c.name; }

    QString topicTitle(int t, const QString &code) const {
        // Falls back to the code when the index is -1 or out of range, or when the title is empty.
        return t >= 0 && t < in_.topics.size() && !in_.topics[t].title.isEmpty() ? in_.topics[t].title : code;
    }

    // A picture, its caption, then lines of HTML already made.
    void itemCard(const ReportItem &item, const QString &linesHtml) {
        // item.topic is used as an index without a check. Items reach here from wordsToPractise or
        // hardForTheClass, where itemOf has already checked the range.
        const ReportTopic &topic = in_.topics[item.topic];
        const QString stem = item.key.kind == ItemKey::Word ? names::wordPicture(topic.code, item.key.index)
                                                            : names::sentencePicture(topic.code, item.key.index);
        out_ += QStringLiteral("<li class=\"item\">");
        if (const QString url = pictureUrl(stem); !url.isEmpty())
            out_ += QStringLiteral("<img class=\"pic\" src=\"") + esc(url) + QStringLiteral("\" alt=\"\">");
        else
            out_ += QStringLiteral("<span class=\"pic nopic\"></span>");
        // The caption is escaped here, but linesHtml goes in as given, so callers escape their own
        // parts.
        out_ += QStringLiteral("<div class=\"caption\">") + esc(keepFrenchSpaces(item.caption)) +
                QStringLiteral("</div>") + linesHtml + QStringLiteral("<div class=\"small\">") +
                esc(topicTitle(item.topic, topic.code)) + QStringLiteral("</div></li>\n");
    }

    void classPage() {
        out_ += QStringLiteral("<section class=\"sheet class\">\n<div class=\"top\"><div><h1>Class report</h1>"
                               "<p class=\"date\">") +
                esc(in_.today.toString(QStringLiteral("dddd d MMMM yyyy"))) + QStringLiteral(" &middot; ") +
                plural(int(in_.children.size()), "child", "children") + QStringLiteral("</p></div></div>\n");
        out_ += QStringLiteral("<h2>The children</h2>\n");
        if (in_.children.isEmpty())
            out_ += QStringLiteral("<p class=\"empty\">No child is set up in this class yet.</p>\n");
        else {
            out_ += QStringLiteral("<ul class=\"faces\">\n");
            for (const Child &c : in_.children) {
                // The link target matches the id of the child's section, so a face jumps to that
                // child's page.
                out_ += QStringLiteral("<li><a href=\"#") + esc(c.id) + QStringLiteral("\">");
                face(c, false);
                out_ += QStringLiteral("<span class=\"name\">") + esc(nameOf(c)) + QStringLiteral("</span></a></li>\n");
            }
            out_ += QStringLiteral("</ul>\n");
        }
        out_ += QStringLiteral(
            "<h2>Words the class finds hard</h2>\n<p class=\"note\">A child finds a word (or a sentence) hard when "
            "they answered it wrong at least once and right at the first try at most half the "
            "times it was asked. Most children first.</p>\n");
        // Uses the default limit of 20 items.
        const QList<HardWord> hard = hardForTheClass(in_.children, in_.topics);
        if (hard.isEmpty())
            out_ += QStringLiteral("<p class=\"empty\">No word is hard for any child yet.</p>\n");
        else {
            out_ += QStringLiteral("<ul class=\"items\">\n");
            for (const HardWord &h : hard)
                itemCard(h.item, QStringLiteral("<div class=\"count\">") + plural(h.children, "child", "children") +
                                     QStringLiteral("</div>"));
            out_ += QStringLiteral("</ul>\n");
        }
        // This section appears only when some file was refused.
        if (!in_.refused.isEmpty()) {
            out_ +=
                QStringLiteral("<h2>Class files that could not be read</h2>\n<p class=\"note\">They are in the class "
                               "folder but were left out of this report.</p>\n<table><tr><th>File</th>"
                               "<th>Why</th></tr>\n");
            for (const Classroom::Refused &r : in_.refused)
                out_ += QStringLiteral("<tr><td>") + esc(r.file) + QStringLiteral("</td><td>") + esc(r.why) +
                        QStringLiteral("</td></tr>\n");
            out_ += QStringLiteral("</table>\n");
        }
        out_ += QStringLiteral("</section>\n");
    }

    void childPage(const Child &c) {
        // Computed once, for both the summary line and the topic cards.
        const QList<TopicProgress> progress = progressPerTopic(c, in_.topics, in_.today, weeks_);
        out_ += QStringLiteral("<section class=\"sheet child\" id=\"") + esc(c.id) +
                QStringLiteral("\">\n<div class=\"top\">");
        face(c, true);
        out_ += QStringLiteral("<div><h1>") + esc(nameOf(c)) + QStringLiteral("</h1><p class=\"date\">") +
                summary(c, progress) + QStringLiteral("</p></div></div>\n");

        out_ += QStringLiteral("<h2>Words to practise</h2>\n");
        const QList<PractiseWord> words = wordsToPractise(c, in_.topics);
        // An empty list can mean either nothing was ever asked or every word was mastered. asked()
        // tells the two apart.
        if (words.isEmpty())
            out_ += asked(c) ? QStringLiteral("<p class=\"empty\">Nothing to practise: no word answered wrong, and "
                                              "every word of the topics played asked.</p>\n")
                             : QStringLiteral("<p class=\"empty\">Nothing yet: no word has been asked.</p>\n");
        else {
            out_ += QStringLiteral("<p class=\"note\">Most often wrong first, then words not asked yet.</p>\n"
                                   "<ul class=\"items\">\n");
            for (const PractiseWord &w : words) {
                // Items from the unasked part carry zero asks and zero wrong answers, as the
                // header states.
                if (w.asked == 0 && w.wrong == 0) {
                    itemCard(w.item, QStringLiteral("<div class=\"small\">not asked yet</div>"));
                    continue;
                }
                // One pass of arg(): a caption's own "%1" stays as it is.
                const QString chose = w.choseInstead.isEmpty()
                                          ? QString()
                                          : QStringLiteral("<div class=\"small\">chose ") + esc(w.choseInstead) +
                                                QLatin1Char(' ') + plural(w.choseTimes, "time", "times") +
                                                QStringLiteral("</div>");
                itemCard(w.item, QStringLiteral("<div class=\"count\">%1 wrong</div>%2<div class=\"small\">"
                                                "first try %3 of %4</div>")
                                     .arg(QString::number(w.wrong), chose, QString::number(w.rightFirst),
                                          QString::number(w.asked)));
            }
            out_ += QStringLiteral("</ul>\n");
        }

        // weeks_ is already clamped, so the heading and the charts agree.
        out_ += QStringLiteral("<h2>Progress per topic over the last %1</h2>\n").arg(plural(weeks_, "week", "weeks"));
        if (progress.isEmpty()) {
            out_ += QStringLiteral("<p class=\"empty\">No topic played in that time.</p>\n");
        } else {
            // Each legend swatch takes its colour from barColour with a sample ratio: 3 of 4 gives
            // green, 1 of 2 amber and 0 of 1 red. The legend therefore always matches the bars.
            out_ += QStringLiteral("<p class=\"note\">One bar a week: how much was right at the first try "
                                   "(<i class=\"sw\" style=\"background:%1\"></i> three in four or more, "
                                   "<i class=\"sw\" style=\"background:%2\"></i> half or more, "
                                   "<i class=\"sw\" style=\"background:%3\"></i> less). The number above it: "
                                   "minutes played.</p>\n<div class=\"topics\">\n")
                        .arg(QLatin1String(barColour(3, 4)), QLatin1String(barColour(1, 2)),
                             QLatin1String(barColour(0, 1)));
            for (const TopicProgress &p : progress)
                topicCard(p);
            out_ += QStringLiteral("</div>\n");
        }
        out_ += QStringLiteral("</section>\n");
    }

    static bool asked(const Child &c) {
        // Counts items of every topic in the file, including topics the content does not have.
        for (const TopicStats &t : c.topics)
            for (const ItemStats &s : t.items)
                if (s.asked > 0 || s.wrong > 0)
                    return true;
        return false;
    }

    QString summary(const Child &c, const QList<TopicProgress> &progress) const {
        // The same first Monday as progressPerTopic, so the days counted and the totals cover the
        // same span.
        const QDate first = mondayOf(in_.today).addDays(-7 * (weeks_ - 1));
        QSet<QDate> days;
        for (const TopicStats &t : c.topics)
            for (auto d = t.days.begin(); d != t.days.end(); ++d)
                if (d.key() >= first && d.key() <= in_.today && (d->seconds > 0 || d->asked > 0))
                    days.insert(d.key());
        // A game's day counts as a day played even when no time or questions were kept for it.
        for (const GameResult &g : c.games)
            if (g.day >= first && g.day <= in_.today)
                days.insert(g.day);
        // Totals come from the weekly figures, which are already limited to the range and capped
        // per day.
        qint64 seconds = 0, asked = 0, right = 0;
        for (const TopicProgress &p : progress)
            for (const WeekStats &w : p.weeks) {
                seconds += w.seconds;
                asked += w.asked;
                right += w.rightFirst;
            }
        const QString span = QStringLiteral("the last ") + plural(weeks_, "week", "weeks");
        if (days.isEmpty())
            return QStringLiteral("Nothing played in ") + span + QLatin1Char('.');
        // The result goes into the page as HTML. The only text part is durationText, which is
        // escaped; the rest are numbers.
        QString s = QStringLiteral("In ") + span + QStringLiteral(": played on ") +
                    plural(int(days.size()), "day", "days") + QStringLiteral(", ") + esc(durationText(seconds));
        if (asked > 0)
            s += QStringLiteral(", right at the first try ") + percent(right, asked) + QStringLiteral(" of ") +
                 plural(int(asked), "question", "questions");
        return s + QLatin1Char('.');
    }

    void topicCard(const TopicProgress &p) {
        out_ +=
            QStringLiteral("<div class=\"topic\"><h3>") + esc(topicTitle(p.topic, p.code)) + QStringLiteral("</h3>");
        chart(p);
        // A line per activity played, in the menu's order.
        const struct {
            const char *key, *name;
        } activities[] = {
            {"quiz", "Quiz"}, {"puzzle", "Puzzle"}, {"sentences", "Sentences"}, {"memory", "Memory"}, {"snap", "Snap"}};
        for (const auto &a : activities) {
            const ActivityDay d = p.activities.value(QLatin1String(a.key));
            QStringList parts;
            // Memory and Snap combine their game counts with any time or questions kept under the
            // same activity name.
            if (QLatin1String(a.key) == QLatin1String("memory") && p.memoryGames > 0)
                parts << plural(p.memoryGames, "game", "games") << plural(p.memoryPairs, "pair", "pairs");
            if (QLatin1String(a.key) == QLatin1String("snap") && p.snapGames > 0)
                parts << plural(p.snapGames, "game", "games") << QString::number(p.snapWins) + QStringLiteral(" won");
            if (d.asked > 0)
                parts << QStringLiteral("%1 of %2 right at the first try")
                             .arg(QString::number(d.rightFirst), QString::number(d.asked));
            if (d.seconds > 0)
                parts << esc(durationText(d.seconds));
            if (!parts.isEmpty())
                out_ += QStringLiteral("<p class=\"games\"><b>") + QLatin1String(a.name) + QStringLiteral("</b>: ") +
                        parts.join(QStringLiteral(", ")) + QStringLiteral("</p>");
        }
        out_ += QStringLiteral("</div>\n");
    }

    void chart(const TopicProgress &p) {
        // The plot area spans x 31 to 198 and y 17 to 77 inside a 200 by 106 viewBox. With 8 weeks
        // each column is 167/8 ≈ 20.9 wide. weeks always holds at least one entry, so the division
        // is never by zero.
        constexpr double Left = 31, Width = 167, Top = 17, Height = 60;
        const double column = Width / p.weeks.size();
        out_ += QStringLiteral("<svg viewBox=\"0 0 200 106\" role=\"img\" font-size=\"10\" fill=\"#5f7480\" "
                               "aria-label=\"Right at the first try and minutes played, per week\">");
        for (const int share : {0, 50, 100}) {
            // Grid lines at 0%, 50% and 100% fall at y 77, 47 and 17.
            const double y = Top + Height * (100 - share) / 100.0;
            out_ += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#dde4e8\"/>"
                                   "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6%</text>")
                        .arg(Left)
                        .arg(y)
                        .arg(Left + Width)
                        .arg(Left - 2)
                        .arg(y + 3.5)
                        .arg(share);
        }
        for (int i = 0; i < p.weeks.size(); ++i) {
            const WeekStats &w = p.weeks[i];
            const double middle = Left + column * (i + 0.5);
            // Minutes are written above each week that has time, at y 11, even when it has no bar.
            if (w.seconds > 0)
                out_ += QStringLiteral("<text x=\"%1\" y=\"11\" text-anchor=\"middle\" fill=\"#263238\">%2</text>")
                            .arg(middle)
                            .arg(esc(minutesText(w.seconds)));
            if (w.asked > 0) {
                // Height is a double, so there is no integer division. 3 of 4 gives 45, and 0
                // right still shows a red sliver of 1.5.
                const double h = std::max(1.5, Height * w.rightFirst / w.asked);
                // The bar is 64% of its column wide and centred on it.
                out_ += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"1.5\" fill=\"%5\"/>")
                            .arg(middle - column * 0.32)
                            .arg(Top + Height - h)
                            .arg(column * 0.64)
                            .arg(h)
                            .arg(QLatin1String(barColour(w.rightFirst, w.asked)));
            }
            // The Monday's day of the month goes under every column. The month name goes below it
            // on the first column and wherever the month changes.
            out_ += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                        .arg(middle)
                        .arg(Top + Height + 12)
                        .arg(w.monday.day());
            if (i == 0 || w.monday.month() != p.weeks[i - 1].monday.month())
                out_ += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                            .arg(middle)
                            .arg(Top + Height + 24)
                            .arg(w.monday.toString(QStringLiteral("MMM")));
        }
        out_ += QStringLiteral("</svg>");
    }

    const ReportInput &in_;
    const int weeks_;
    QString out_;
};

} // namespace

// Each call builds a fresh Page, so the result depends only on the input.
QByteArray classReportHtml(const ReportInput &in) {
    return Page(in).make();
}

} // namespace lirabel
