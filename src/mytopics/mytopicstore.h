#pragma once
// Where a teacher's topics are kept, and how. Each topics folder is laid out as a
// content folder, so that the program reads it as it reads the bundled content:
//   Data/<Code>.txt                 the topic file, as the bundled ones
//   Data/<Code>.ini                 [Topic] Title= (UTF-8), Articles=1|0
//   Pictures/<Code>/<Code><i>.jpg   each word's picture, and <Code><i>@2x.jpg
//   Pictures/<Code>/<Code><i>a.jpg  its Memory card (and @2x)
//   Pictures/<Code>/<Code>2<s>.jpg  each sentence's picture (and @2x)
//   Pictures/Menu/<Code>.jpg        the chooser's picture (and @2x)
//   said/topic-<Code>.txt           what each of its sounds says
// The account's own folder is $XDG_DATA_HOME/lirabel/topics; a school's, for every
// account, lirabel/topics under each of $XDG_DATA_DIRS.
//
// A save or a removal is all or nothing: every file is written into a folder of
// its own beside the others, which is marked ready once whole and only then moved
// into place, the topic file last. A writer stopped half-way leaves either nothing
// (an unmarked folder, thrown away) or a marked one, whose moves the next writer
// finishes.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "mytopics/mytopic.h"

namespace lirabel::mytopics {

QString ownTopicsFolder();
QStringList schoolTopicsFolders();

// A topic's entry in a topics folder, for the chooser and the windows.
struct MyTopicEntry {
    QString folder; // the topics folder, ending in '/'
    QString code;
    QString title;
    bool articles = true;
};

// The topics of one folder whose topic file and title read, by the number of their
// code. Any topic left half moved in it by a writer that has ended is finished or
// thrown away first (when the folder can be written).
QList<MyTopicEntry> listTopics(const QString &folder);
// The account's topics, then the school's whose code the account has not taken.
QList<MyTopicEntry> listAllTopics();

// The topic with its texts (through the program's topic reader) and its sharp
// pictures, ready to edit; nothing, and why, when it does not read.
std::optional<MyTopic> readTopic(const QString &folder, const QString &code, QString *why = nullptr);
// The same without the pictures (null), for a listing.
std::optional<MyTopic> readTopicParts(const QString &folder, const QString &code, bool pictures,
                                      QString *why = nullptr);

// The lowest code My1 .. My999 that no topic of the folder has, nor one being saved.
QString freeCode(const QString &folder);

// Saves the topic whole into folder (made when missing), replacing the topic of its
// code; a topic without a code is given the next free one. False, and why in a
// teacher's words, when it is refused or cannot be written: then nothing changed.
bool saveTopic(const QString &folder, MyTopic &topic, QString *why = nullptr);

// Takes the topic away whole.
bool removeTopic(const QString &folder, const QString &code, QString *why = nullptr);

// The lines of a said list for the topic: each sound it plays and what it says.
QByteArray saidListBytes(const MyTopic &topic);
// The topic file's bytes (Windows-1252 where every text has a place in it, else
// UTF-8, which the reader knows).
QByteArray topicFileBytes(const MyTopic &topic);

} // namespace lirabel::mytopics
