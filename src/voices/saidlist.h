#pragma once
// What each sound of the content says, as the content generator lists it, turned
// into what a teacher records: per topic (and one group of phrases: the topics'
// titles, the praises and the prompts), each text once, with every sound file
// that says it. One recording of a text serves all of them.

#include <QList>
#include <QString>
#include <QStringList>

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

// The folder of the said lists that belong to a content folder: in the build
// tree beside the pack (.lirabel-content/said/), where installed in said/. Empty
// when there is none.
QString saidListsFolder(const QString &contentFolder);

// The 32 topics in the catalogue's order, then "Phrases". Lines are
// "Sounds/<name><TAB><text>[<TAB><spelling>]"; other lines are passed over.
QList<VoiceGroup> readVoiceGroups(const QString &saidFolder);

} // namespace lirabel
