#pragma once
// The authored content sources (content/FORMAT.md), read into memory and checked
// before anything is generated, so that a fault stops the build before a single
// file is written.

#include "recipe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace lirabel::content {

class EmojiFont;

struct SourceError {
    QString file;
    int line = 0; // 0: the fault is about the file as a whole
    QString message;
    QString text() const;
};

struct Word {
    int line = 0;
    QString definite, indefinite;
    Recipe picture;
    QString sayIndefinite, sayDefinite; // pronunciation, when the spelling reads badly

    QString spokenIndefinite() const { return sayIndefinite.isEmpty() ? indefinite : sayIndefinite; }
    QString spokenDefinite() const { return sayDefinite.isEmpty() ? definite : sayDefinite; }
    // The questions as the program captions them, and as they are spoken.
    QString questionIndefinite() const;
    QString questionDefinite() const;
    QString spokenQuestionIndefinite() const;
    QString spokenQuestionDefinite() const;
};

struct Sentence {
    int line = 0;
    QString statement, question;
    Recipe picture;
    QString sayStatement, sayQuestion;

    QString spokenStatement() const { return sayStatement.isEmpty() ? statement : sayStatement; }
    QString spokenQuestion() const { return sayQuestion.isEmpty() ? question : sayQuestion; }
};

struct Topic {
    QString file;
    QString code;
    int index = -1; // in the catalogue
    QString title, sayTitle;
    Recipe menu;
    QList<Word> words;
    QList<Sentence> sentences;
    QStringList lines; // the lines that matter (no comments, no blank lines)

    QString spokenTitle() const { return sayTitle.isEmpty() ? title : sayTitle; }
    QList<Recipe> pictures() const {
        QList<Recipe> r;
        for (const Word &w : words)
            r << w.picture;
        return r;
    }
};

struct Phrase {
    int line = 0;
    QString name, text;
};

struct Note {
    int midi = -1;     // -1: a rest
    double length = 0; // in whole notes
};

struct Tune {
    int line = 0;
    QString name;
    double tempo = 120; // quarter notes a minute
    QList<Note> notes;
    double seconds() const;
};

struct Placement {
    QString emoji;
    int x = 0, y = 0, size = 0; // centre and side, in pixels
};

struct Scene {
    int line = 0;
    int number = 0;
    QColor top, bottom;
    QList<Placement> placements;
};

struct SourceFile {
    QString file;
    QStringList lines; // significant lines
};

struct ContentSources {
    QList<Topic> topics;
    QList<Phrase> phrases;
    QList<Tune> tunes;
    QList<Scene> scenes;
    SourceFile phrasesFile, tunesFile, scenesFile;
};

// Required names, in the order the program's folder lists them.
QStringList phraseNames();
QStringList tuneNames();
constexpr int SceneCount = 6;
constexpr int SceneWidth = 929, SceneHeight = 667;

// Each parser appends its faults to errors and returns what it could read.
Topic parseTopic(const QString &file, const QByteArray &utf8, const EmojiFont &font, QList<SourceError> &errors);
QList<Phrase> parsePhrases(const QString &file, const QByteArray &utf8, QList<SourceError> &errors);
QList<Tune> parseTunes(const QString &file, const QByteArray &utf8, QList<SourceError> &errors);
QList<Scene> parseScenes(const QString &file, const QByteArray &utf8, const EmojiFont &font,
                         QList<SourceError> &errors);

// Reads a whole content folder: topics/*.topic, phrases.txt, tunes.txt, scenes.txt.
ContentSources loadSources(const QString &dir, const EmojiFont &font, QList<SourceError> &errors);

} // namespace lirabel::content
