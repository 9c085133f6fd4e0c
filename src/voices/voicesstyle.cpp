/*
 * Builds the teachers' window's font, buttons and list rows from the colours declared in
 * voicesstyle.h.
 */
#include "voices/voicesstyle.h"

#include <QListWidget>
#include <QPushButton>

namespace lirabel::voicesstyle {

// The family is asked for by name; Qt's font matching picks another when it is not installed.
QFont comic(int points, bool bold) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The %1 in the style sheet becomes Teal as #rrggbb through QColor::name(); pressed and disabled
// buttons turn grey.
QPushButton *button(const QString &caption, const QString &tip, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setFont(comic(12));
    b->setToolTip(tip);
    b->setMinimumHeight(36);
    // The keys work on the list: a button never takes the focus from it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; border-radius: "
                                    "4px; padding: 4px 14px; }"
                                    "QPushButton:pressed { background-color: #c0c0c0; }"
                                    "QPushButton:disabled { color: #909090; background-color: #d8d8d8; }")
                         .arg(Teal.name()));
    return b;
}

// Setting this sheet replaces any sheet the list had; only its rows are styled.
void styleList(QListWidget *list) {
    list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 3px; }"
                                       "QListWidget::item:selected { background: #1040c0; color: white; }"));
}

} // namespace lirabel::voicesstyle
