// The topic files: one topic's title, menu picture, words and sentences, each
// checked against the catalogue and against what the program can show.

#include "sources.h"

#include "contentformat/cp1252.h"
#include "sourcetext.h"
#include "topics/catalogue.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lirabel::content {

using namespace sourcetext;

namespace {

// A text that ends up in a quoted field of a Windows-1252 topic file.
bool checkTopicText(const QString &what, const QString &text, int line, Reporter &report) {
    // Checks stop at the first fault, so each text gives at most one report; the result tells the
    // caller whether the text is usable.
    if (text.isEmpty()) {
        report(line, QStringLiteral("empty %1").arg(what));
        return false;
    }
    if (text.contains(QLatin1Char('"'))) {
        report(line, QStringLiteral("%1 '%2' holds a double quote, which the topic file cannot carry").arg(what, text));
        return false;
    }
    QByteArray bytes;
    QChar bad;
    if (!toCp1252(text, bytes, &bad)) {
        // The offending character is shown with its code point, padded to four hex digits.
        report(line, QStringLiteral("%1 '%2': the character '%3' (U+%4) has no place in Windows-1252")
                         .arg(what, text, QString(bad))
                         .arg(bad.unicode(), 4, 16, QLatin1Char('0')));
        return false;
    }
    return true;
}

// Splits 'key: value' into a lowercase key and the rest after the colon and any spaces; 'Word: x'
// or 'my-key: x' does not match, since the key is lowercase letters only.
bool splitKey(const QString &text, QString &key, QString &rest) {
    static const QRegularExpression re(QStringLiteral("^([a-z]+):\\s*(.*)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    key = m.captured(1);
    rest = m.captured(2);
    return true;
}

} // namespace

namespace {

// One topic file, read line by line; each kind of line has its own reader.
class TopicParser {
public:
    // The topic's code is the file name without its last suffix; before_ records how many faults
    // the shared list held, so finish can tell whether this file added any.
    TopicParser(const QString &file, const EmojiFont &font, QList<SourceError> &errors)
        : font_(font), report_(file, errors), before_(errors.size()) {
        topic_.file = file;
        topic_.code = QFileInfo(file).completeBaseName();
        // A negative index marks an unknown code; the title and Puzzle checks that need the
        // catalogue are then skipped.
        topic_.index = topicIndexOfCode(topic_.code.toUtf8().constData());
        if (topic_.index < 0)
            report_(0, QStringLiteral("'%1' is not a topic code of the catalogue").arg(topic_.code));
    }

    Topic read(const QByteArray &utf8) {
        for (const Line &l : significantLines(utf8)) {
            // Every significant line is kept, even one that is refused.
            topic_.lines << l.text;
            QString key, rest;
            if (!splitKey(l.text, key, rest)) {
                report_(l.number, QStringLiteral("expected 'key: value' (title, menu, word, sentence or say)"));
                // A malformed line ends the item a following 'say:' could attach to.
                last_ = Last::None;
                continue;
            }
            // 'say:' is handled before the reset below, since it attaches to the item the previous
            // line opened.
            if (key == QLatin1String("say")) {
                say(l.number, rest);
                continue;
            }
            // Any other line ends the previous item; only a title, word or sentence read without a
            // field-count or repeat fault sets last_ again, so a 'say:' after a refused line is
            // refused too.
            lastHasSay_ = false;
            last_ = Last::None;
            if (key == QLatin1String("title"))
                title(l.number, rest);
            else if (key == QLatin1String("menu"))
                menu(l.number, rest);
            else if (key == QLatin1String("word"))
                word(l.number, rest);
            else if (key == QLatin1String("sentence"))
                sentence(l.number, rest);
            else
                report_(l.number, QStringLiteral("unknown line '%1:' (title, menu, word, sentence or say)").arg(key));
        }
        finish();
        return topic_;
    }

private:
    // Which item the previous line opened, and so what a 'say:' line may set.
    enum class Last { None, Title, Word, Sentence };

    void title(int line, const QString &rest) {
        // titleLine_ 0 means no title yet, since line numbers start at 1.
        if (titleLine_) {
            report_(line, QStringLiteral("a second 'title:' (the first is on line %1)").arg(titleLine_));
            return;
        }
        titleLine_ = line;
        topic_.title = rest.trimmed();
        last_ = Last::Title;
        if (topic_.index >= 0 && topic_.title != QString::fromUtf8(Topics[topic_.index].caption))
            report_(line, QStringLiteral("title '%1' differs from the catalogue's caption '%2'")
                              .arg(topic_.title, QString::fromUtf8(Topics[topic_.index].caption)));
    }

    void menu(int line, const QString &rest) {
        if (menuLine_) {
            report_(line, QStringLiteral("a second 'menu:' (the first is on line %1)").arg(menuLine_));
            return;
        }
        menuLine_ = line;
        QString fault;
        if (auto r = parseRecipe(rest, font_, fault))
            topic_.menu = *r;
        else
            report_(line, fault);
    }

    void word(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (f.size() != 3) {
            // The questions are not written: the program captions them
            // "Trouve " + the word, and the voice says that caption.
            report_(line, QStringLiteral("a word needs 'definite | indefinite | picture' and no more"));
            return;
        }
        Word w;
        w.line = line;
        w.definite = f[0];
        w.indefinite = f[1];
        bool ok = checkTopicText(QStringLiteral("definite text"), w.definite, line, report_);
        // The check comes first in the && so it runs, and reports, even when ok is already false.
        ok = checkTopicText(QStringLiteral("indefinite text"), w.indefinite, line, report_) && ok;
        QString fault;
        if (auto r = parseRecipe(f[2], font_, fault)) {
            w.picture = *r;
        } else {
            report_(line, fault);
            ok = false;
        }
        // Memory lays out pairs of different words.
        for (const Word &other : topic_.words)
            if (ok && other.indefinite == w.indefinite)
                report_(line, QStringLiteral("'%1' is already the word of line %2").arg(w.indefinite).arg(other.line));
        // The word is kept even with faults, so later duplicate checks and the count still see it;
        // only a word with the wrong field count is dropped.
        topic_.words.append(w);
        last_ = Last::Word;
    }

    void sentence(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (f.size() != 3) {
            report_(line, QStringLiteral("a sentence needs 'statement | question | picture'"));
            return;
        }
        Sentence s;
        s.line = line;
        s.statement = f[0];
        s.question = f[1];
        // Faults are reported but the sentence is still kept, as with words.
        checkTopicText(QStringLiteral("statement"), s.statement, line, report_);
        checkTopicText(QStringLiteral("question"), s.question, line, report_);
        QString fault;
        if (auto r = parseRecipe(f[2], font_, fault))
            s.picture = *r;
        else
            report_(line, fault);
        topic_.sentences.append(s);
        last_ = Last::Sentence;
    }

    void say(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (last_ == Last::None) {
            report_(line, QStringLiteral("'say:' must come right after the title, a word or a sentence"));
        } else if (lastHasSay_) {
            report_(line, QStringLiteral("a second 'say:' for the same item"));
        } else if (f.size() > (last_ == Last::Title ? 1 : 2) || f.first().isEmpty()) {
            report_(line, last_ == Last::Title ? QStringLiteral("'say:' after the title takes one text")
                                               : QStringLiteral("'say:' takes one or two texts"));
        } else if (last_ == Last::Title) {
            topic_.sayTitle = f[0];
        } else if (last_ == Last::Word) {
            topic_.words.last().sayIndefinite = f[0];
            // Without a second text sayDefinite stays empty and spokenDefinite falls back to the
            // written form.
            topic_.words.last().sayDefinite = f.value(1);
        } else {
            topic_.sentences.last().sayStatement = f[0];
            topic_.sentences.last().sayQuestion = f.value(1);
        }
        // Set even when the line was refused, so a further 'say:' reports a second one until
        // another item starts.
        lastHasSay_ = true;
    }

    void finish() {
        if (!titleLine_)
            report_(0, QStringLiteral("missing 'title:' line"));
        if (!menuLine_)
            report_(0, QStringLiteral("missing 'menu:' line"));
        // A word line already refused would be counted short: one fault, one line.
        if (report_.count() > before_)
            return;
        const auto words = topic_.words.size();
        // Exact counts only: 11 words is refused as well as 6 or 13; the fault points at the last
        // word line, or at the file when there are none.
        if (words != 7 && words != 8 && words != 9 && words != 10 && words != 12)
            report_(words ? topic_.words.last().line : 0,
                    QStringLiteral("%1 words: the program lays out 7, 8, 9, 10 or 12").arg(words));
        const auto sentences = topic_.sentences.size();
        // A nonzero count guarantees sentences.last() exists for the fault's line.
        if (sentences != 0 && (sentences < 4 || sentences > 9))
            report_(topic_.sentences.last().line,
                    QStringLiteral("%1 sentences: a topic has none or 4 to 9").arg(sentences));
        // Where the Puzzle plays the Quiz's question under the definite text's
        // caption, only a word written alike in both forms is heard as shown.
        if (topic_.index >= 0 && puzzleQuestionDigit(topic_.code) == 3) {
            for (const Word &w : topic_.words)
                if (w.definite != w.indefinite || w.spokenDefinite() != w.spokenIndefinite())
                    report_(w.line, QStringLiteral("'%1' and '%2' differ, but this topic's Puzzle asks the Quiz's "
                                                   "question under the definite caption: write both alike")
                                        .arg(w.definite, w.indefinite));
        }
    }

    const EmojiFont &font_;
    Reporter report_;
    // The size of the shared fault list when this parser started, which may already hold faults
    // from other files.
    const qsizetype before_;
    Topic topic_;
    // Lines of the first title and menu, 0 until seen; finish reports each one still 0.
    int titleLine_ = 0, menuLine_ = 0;
    Last last_ = Last::None;
    bool lastHasSay_ = false;
};

} // namespace

// A fresh parser per file, so no state carries from one topic to the next.
Topic parseTopic(const QString &file, const QByteArray &utf8, const EmojiFont &font, QList<SourceError> &errors) {
    return TopicParser(file, font, errors).read(utf8);
}

} // namespace lirabel::content
