#pragma once
// A teacher's own topic given to a colleague: Export topic writes one voices
// file (voicesarchive.h) holding the topic's files, laid out as in a content
// folder, and her recordings of the texts its said list names; Import topic
// checks one whole before anything is written, and saves the topic's files into
// the topics folder and its recordings into the voices folder, all of them or
// none. A topic whose code or title is already there comes in as a copy (the
// next free code, the title with " (2)"), unless she chooses to replace it.
//
// A teacher's topics: a folder laid out as a content folder, per account
// ($XDG_DATA_HOME/lirabel/topics) and for the school (each of
// $XDG_DATA_DIRS/lirabel/topics):
//   Data/My1.txt, Data/My1.ini ([Topic] Title=, Articles=), said/topic-My1.txt,
//   Pictures/Menu/My1.jpg, Pictures/My1/My1<i>.jpg ... (each with its @2x).

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "mytopics/mytopicstore.h"
#include "voices/voicesarchive.h"

namespace lirabel {

// The account's topics folder, and the school's, in their order.
using mytopics::ownTopicsFolder;
using mytopics::schoolTopicsFolders;

// A topic in a topics folder: its code and title (from Data/<code>.ini).
struct TeacherTopic {
    QString code;
    QString title;
};
QList<TeacherTopic> topicsIn(const QString &topicsRoot);

// Writes topic code of topicsRoot, with the recordings in voicesRoot of what its
// said list says, to archivePath (replaced whole or left as it was). False with a
// sentence in why.
bool exportTopic(const QString &topicsRoot, const QString &code, const QString &voicesRoot, const QString &archivePath,
                 QString *why = nullptr);

// A checked topic file, ready to be saved.
struct TopicImportPlan {
    QString archiveName;
    VoicesArchive archive;
    QString code, title; // as in the file
    // The topic already there under the same title, or else the same code; empty
    // for none.
    QString clashCode, clashTitle;
    // What it becomes as a copy: the next free code and a title not taken.
    QString copyCode, copyTitle;
};

// Reads and checks the file against topicsRoot. Nothing is written.
std::optional<TopicImportPlan> planTopicImport(const QString &archivePath, const QString &topicsRoot,
                                               QString *why = nullptr, const ArchiveLimits &limits = {});

enum class TopicClash { Copy, Replace };

// Saves the topic (as a copy, or over the one it clashes with) and its
// recordings: all or nothing. False with a sentence in why. The code it was saved
// under in savedCode.
bool applyTopicImport(const TopicImportPlan &plan, TopicClash clash, const QString &topicsRoot,
                      const QString &voicesRoot, QString *savedCode = nullptr, QString *why = nullptr);

// lirabel --import-topic FILE [--system] [--replace]: into the account's folders
// or the first writable school folders. Says what it did on standard output, why
// it refused on standard error; exit status 0 when done, 1 when refused.
int importTopicCommand(const QString &archivePath, bool system, bool replace);

} // namespace lirabel
