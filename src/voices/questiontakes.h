#pragma once
// Questions made from the teacher's own words: a word question ("Trouve un
// chat.") is her recorded "Trouve", a short pause and her recorded word, so she
// records each word once in each form and the question says exactly what its
// caption shows. The window lists "Trouve" among the phrases and leaves out the
// questions it can make; their files are made (and made again, or removed) here
// whenever a take they are made of changes.

#include <QList>
#include <QString>

#include "voices/saidlist.h"

namespace lirabel {

// The phrase every word question starts with, and the name her take of it is
// kept under in the voices folder.
inline constexpr char QuestionLead[] = "Trouve";
inline constexpr char QuestionLeadName[] = "Trouve.wav";
// The quiet put between "Trouve" and the word, beyond what each take keeps.
constexpr int QuestionPauseMs = 60;

// The word a question item asks for ("un chat" for "Trouve un chat."), when the
// group has an item saying it; empty otherwise.
QString questionWord(const VoiceItem &item, const VoiceGroup &group);

// What the teacher records: the groups without the questions made from their
// words, and "Trouve" among the phrases (the last group).
QList<VoiceGroup> itemsToRecord(const QList<VoiceGroup> &groups);

// What each name says, as saidTexts(), with "Trouve" under its name.
QHash<QString, QString> saidTextsWithLead(const QList<VoiceGroup> &groups);

// Brings the question files in root in line with her takes: made from her
// "Trouve" and her word where she has both, removed where they were made and
// one is gone. Only the questions asking for one of words when given, every
// question otherwise. False with a sentence in why when a file could not be
// written or removed.
bool makeQuestions(const QString &root, const QList<VoiceGroup> &groups, const QStringList &words = {},
                   QString *why = nullptr);

} // namespace lirabel
