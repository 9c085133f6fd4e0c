#pragma once
// Reads the vocabulary sheet back as a teacher sees it: its topic pages in
// order, and on each the words and sentences with the pictures shown beside
// them. The sheet is written as well-formed XML, so an XML reader takes it apart;
// a fault in its markup (an unescaped '<' or '&' in a word) is a read error.

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace sheet {

struct Word {
    QString picture, definite, indefinite;
};
struct Sentence {
    QString picture, statement, question;
};
struct Topic {
    QString code, caption;
    QList<Word> words;
    QList<Sentence> sentences;
};
struct Sheet {
    QList<Topic> topics;
    QStringList pictures; // every picture the document names, in order
    QString error;
};

inline Sheet read(const QByteArray &html) {
    Sheet out;
    QXmlStreamReader xml(html);
    // The element whose text is being collected, by its class, and its depth.
    QStringList collecting;
    int collectDepth = -1, depth = 0;
    enum { None, InWord, InSentence } figure = None;
    auto text = [&](const QString &cls) -> QString * {
        if (out.topics.isEmpty())
            return nullptr;
        Topic &t = out.topics.last();
        if (cls == QLatin1String("caption"))
            return &t.caption;
        if (figure == InWord && !t.words.isEmpty()) {
            if (cls == QLatin1String("definite"))
                return &t.words.last().definite;
            if (cls == QLatin1String("indefinite"))
                return &t.words.last().indefinite;
        }
        if (figure == InSentence && !t.sentences.isEmpty()) {
            if (cls == QLatin1String("statement"))
                return &t.sentences.last().statement;
            if (cls == QLatin1String("question"))
                return &t.sentences.last().question;
        }
        return nullptr;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QString name = xml.name().toString();
            const QStringList classes =
                xml.attributes().value(QLatin1String("class")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (name == QLatin1String("section") && classes.contains(QLatin1String("topic"))) {
                out.topics.append({xml.attributes().value(QLatin1String("id")).toString(), {}, {}, {}});
            } else if (name == QLatin1String("figure") && !out.topics.isEmpty()) {
                if (classes.contains(QLatin1String("word"))) {
                    figure = InWord;
                    out.topics.last().words.append(Word{});
                } else if (classes.contains(QLatin1String("sentence"))) {
                    figure = InSentence;
                    out.topics.last().sentences.append(Sentence{});
                }
            } else if (name == QLatin1String("img")) {
                const QString src = xml.attributes().value(QLatin1String("src")).toString();
                out.pictures << src;
                if (figure == InWord && !out.topics.last().words.isEmpty())
                    out.topics.last().words.last().picture = src;
                if (figure == InSentence && !out.topics.last().sentences.isEmpty())
                    out.topics.last().sentences.last().picture = src;
            }
            if (collectDepth < 0) {
                for (const QString &c : classes)
                    if (text(c))
                        collecting << c;
                if (!collecting.isEmpty())
                    collectDepth = depth;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == collectDepth) {
                collecting.clear();
                collectDepth = -1;
            }
            if (xml.name() == QLatin1String("figure"))
                figure = None;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // The sheet keeps "?" and "!" on their word's line with a no-break
            // space; the words read back as the program writes them.
            for (const QString &c : collecting)
                if (QString *t = text(c))
                    *t += xml.text().toString().replace(QChar(0x00A0), QLatin1Char(' '));
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        out.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return out;
}

} // namespace sheet
