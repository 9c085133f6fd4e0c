#pragma once
// How the teachers' window looks: its colours, its font and its buttons.

#include <QColor>
#include <QFont>
#include <QString>

class QListWidget;
class QPushButton;
class QWidget;

namespace lirabel::voicesstyle {

// The window's background.
inline const QColor Back(224, 224, 224);
// The buttons.
inline const QColor Teal(0, 192, 192);
// An item, or a group, in the teacher's voice.
inline const QColor Mine(0, 128, 0);
// The status line: something went wrong, or all is well.
inline const QColor Bad(192, 0, 0);
inline const QColor Good(0, 96, 0);

QFont comic(int points, bool bold = false);

// A button that never takes the focus from the lists: the keys work on them.
QPushButton *button(const QString &caption, const QString &tip, QWidget *parent);

// The rows of a list, the selected one in blue.
void styleList(QListWidget *list);

} // namespace lirabel::voicesstyle
