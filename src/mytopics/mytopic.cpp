/*
 * Checks a teacher's topic against the limits in mytopic.h and reports the first problem in words
 * she can read, or an empty string when the topic can be kept. refusal checks the code, the title,
 * the word count, each word's forms and their uniqueness, and then the sentences, in that order,
 * and stops at the first failure. refusalWithPictures runs refusal and then requires every
 * picture. The code helpers recognise and number the codes "My1" to "My999", and definiteText and
 * indefiniteText give the two forms a topic file stores for a word.
 */
#include "mytopics/mytopic.h"

#include <QRegularExpression>

namespace lirabel::mytopics {

namespace {

// Why one text cannot be kept, or empty. what: "the title", "word 3's definite form".
QString textRefusal(const QString &text, const QString &what, int maxLength) {
    // Checked first, so that a text of spaces only is reported as empty rather than as starting
    // with a space.
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1 is empty").arg(what);
    if (text != text.trimmed())
        return QStringLiteral("%1 starts or ends with a space").arg(what);
    // size counts UTF-16 code units, so a character outside the basic plane counts as two letters.
    if (text.size() > maxLength)
        return QStringLiteral("%1 is longer than %2 letters").arg(what).arg(maxLength);
    for (QChar c : text) {
        // A topic file quotes its texts: a quote inside one would end it early.
        if (c == u'"')
            return QStringLiteral("%1 has a \" in it: use « » instead").arg(what);
        // Tabs and line breaks fall under Other_Control, so a text pasted with a line break in it
        // is refused here.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return QStringLiteral("%1 has a character that cannot be shown").arg(what);
    }
    return {};
}

// Numbers items from one for the teacher: ordinal("Word", 2) gives "Word 3".
QString ordinal(const char *item, int i) {
    return QStringLiteral("%1 %2").arg(QLatin1String(item)).arg(i + 1);
}

} // namespace

bool isMyTopicCode(const QString &code) {
    // Built once and shared by all calls. The leading 1-9 rules out "My0" and "My01", and the
    // limit of three digits caps the number at 999, which is MaxCodeNumber.
    static const QRegularExpression pattern(QStringLiteral("^My[1-9][0-9]{0,2}$"));
    return pattern.match(code).hasMatch();
}

int myTopicNumber(const QString &code) {
    // mid(2) drops "My", so "My42" gives 42; anything that is not a code gives 0, a number no code
    // has.
    return isMyTopicCode(code) ? code.mid(2).toInt() : 0;
}

QString refusal(const MyTopic &t) {
    // An empty code is allowed, for a topic that has not been saved yet.
    if (!t.code.isEmpty() && !isMyTopicCode(t.code))
        return QStringLiteral("\"%1\" is not the code of a teacher's topic").arg(t.code);
    if (QString why = textRefusal(t.title, QStringLiteral("The title"), MaxTitleLength); !why.isEmpty())
        return why;
    const int n = int(t.words.size());
    if (n < MinWords || n > MaxWords)
        return QStringLiteral("A topic has %1 to %2 words; this one has %3").arg(MinWords).arg(MaxWords).arg(n);
    // Eleven lies inside the 7 to 12 range but is refused on its own.
    if (n == 11)
        return QStringLiteral("A page lays out 7, 8, 9, 10 or 12 words: add one word or take one away");
    for (int i = 0; i < n; ++i) {
        const MyWord &w = t.words[i];
        const QString word = ordinal("Word", i);
        // Without articles the definite field is the only form, so its label drops the article
        // hint.
        if (QString why =
                textRefusal(w.definite, t.articles ? word + QStringLiteral(" (le, la, les)") : word, MaxWordLength);
            !why.isEmpty())
            return why;
        if (t.articles) {
            if (QString why = textRefusal(w.indefinite, word + QStringLiteral(" (un, une, des)"), MaxWordLength);
                !why.isEmpty())
                return why;
        }
        // Each word is compared with every earlier one, and the message names the earlier word
        // first. The comparison is exact, so "le chat" and "Le chat" both pass.
        for (int j = 0; j < i; ++j)
            if (definiteText(t, j) == w.definite)
                return QStringLiteral("%1 and %2 are the same: a child could not tell them apart")
                    .arg(ordinal("Word", j), word);
    }
    const int s = int(t.sentences.size());
    // No sentences at all is allowed; otherwise there must be 4 to 9. So three sentences are
    // refused and zero are accepted.
    if (s != 0 && (s < MinSentences || s > MaxSentences))
        return QStringLiteral("A topic has no sentences or %1 to %2; this one has %3")
            .arg(MinSentences)
            .arg(MaxSentences)
            .arg(s);
    for (int i = 0; i < s; ++i) {
        const QString sentence = ordinal("Sentence", i);
        if (QString why = textRefusal(t.sentences[i].statement, sentence, MaxSentenceLength); !why.isEmpty())
            return why;
        if (QString why =
                textRefusal(t.sentences[i].question, sentence + QStringLiteral("'s question"), MaxSentenceLength);
            !why.isEmpty())
            return why;
    }
    return {};
}

QString refusalWithPictures(const MyTopic &t) {
    if (QString why = refusal(t); !why.isEmpty())
        return why;
    // Runs only after refusal has passed, so the counts and texts are known to be good. The first
    // missing picture is reported, with words checked before sentences.
    for (int i = 0; i < t.words.size(); ++i)
        if (t.words[i].picture.isNull())
            return QStringLiteral("%1 has no picture").arg(ordinal("Word", i));
    for (int i = 0; i < t.sentences.size(); ++i)
        if (t.sentences[i].picture.isNull())
            return QStringLiteral("%1 has no picture").arg(ordinal("Sentence", i));
    return {};
}

QString definiteText(const MyTopic &t, int word) {
    return t.words[word].definite;
}

QString indefiniteText(const MyTopic &t, int word) {
    // Without articles the definite form stands for both, so the topic file gets the same text
    // twice.
    return t.articles ? t.words[word].indefinite : t.words[word].definite;
}

} // namespace lirabel::mytopics
