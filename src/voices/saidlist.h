#pragma once
// What each sound of the content says, as the content generator lists it, turned
// into what a teacher records: per topic (and one group of phrases: the topics'
// titles, the praises and the prompts), each text once, with every sound file
// that says it. One recording of a text serves all of them.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "mytopics/mytopicstore.h"

namespace lirabel {

struct VoiceItem {
    QString text;      // as a caption writes it
    QStringList names; // the sound files that say it, relative to Sounds/
};

struct VoiceGroup {
    QString title; // the topic's caption, or "Phrases"
    QString code;  // the topic's code; empty for the phrases
    QList<VoiceItem> items;
};

// The folder of the said lists that belong to a content folder: said/ beside
// Data/, Pictures/ and Sounds/ (or, in a build folder made by an older generator,
// .lirabel-content/said/). Empty when there is none, or when it is a link leading
// out of the content folder.
QString saidListsFolder(const QString &contentFolder);

// The 32 topics in the catalogue's order, then "Phrases". Lines are
// "Sounds/<name><TAB><text>[<TAB><spelling>]"; lines without a text are passed
// over. The lists come from other people, and what a teacher records is written
// under these names: a name that is not a plain relative name under Sounds/
// (absolute, climbing with "..", or whose bundled file leads out of Sounds/
// through a link) is dropped, and so is a list that is not a regular file inside
// saidFolder. Each one dropped adds a line "<list>: <name>: <why>" (or
// "<list>: <why>") to refused.
QList<VoiceGroup> readVoiceGroups(const QString &saidFolder, QStringList *refused = nullptr);

// groups with a teacher's own topics (mytopics::listAllTopics(): the account's,
// then the school's) added before the phrases, each titled as she titled it; a
// said list of hers that cannot be read adds a line to refused.
QList<VoiceGroup> withOwnTopics(QList<VoiceGroup> groups, const QList<mytopics::MyTopicEntry> &topics,
                                QStringList *refused = nullptr);

// What each sound name of groups says (name relative to Sounds/ -> text), for
// VoiceFolder::setSaidTexts.
QHash<QString, QString> saidTexts(const QList<VoiceGroup> &groups);

// A fingerprint of the said lists in saidFolder (their names and bytes, SHA-256,
// 32 hex digits): two contents with the same fingerprint say the same texts under
// the same names. Empty when there are none.
QString saidListsFingerprint(const QString &saidFolder);

// The longest said list read; the build's are a few kilobytes.
constexpr qint64 MaxSaidListBytes = 4 << 20;

} // namespace lirabel
