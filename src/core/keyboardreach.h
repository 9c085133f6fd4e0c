#pragma once
// How the keyboard (app/keyboardfocus.h) reaches a control. Left alone, every
// clickable picture of the page shown takes part by itself; a unit marks only the
// exceptions, from where it builds its controls.

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace lirabel {

enum class KeyboardReach {
    Own,     // the default: a clickable picture or button is a target of its own
    LeftOut, // never a target (a control for the teacher, not the child)
    AsOne,   // a picture made of clickable pieces: framed whole, and Space or
             // Enter clicks its first piece that a click would reach
    Box,     // set on a box a child answers (the chooser, "Qui joue ?", ...):
             // while it is up, the keys and the scanning go over its controls
};

inline constexpr char KeyboardReachProperty[] = "lirabelKeyboardReach";

inline void setKeyboardReach(QWidget *w, KeyboardReach reach) {
    w->setProperty(KeyboardReachProperty, static_cast<int>(reach));
}

inline KeyboardReach keyboardReach(const QWidget *w) {
    return static_cast<KeyboardReach>(w->property(KeyboardReachProperty).toInt());
}

// A box's button that leaves it without an answer (the chooser's Cancel,
// "Nobody"): Enter never presses it before the frame has shown where it is.
inline constexpr char LeavesBoxProperty[] = "lirabelLeavesBox";

inline void setLeavesBox(QWidget *button) {
    button->setProperty(LeavesBoxProperty, true);
}

inline bool leavesBox(const QWidget *button) {
    return button->property(LeavesBoxProperty).toBool();
}

// Sent to a target as the frame comes onto it, and as Space or Enter presses it
// (not accepted). A box that does more than a click's work on one of its
// controls (the chooser says a topic's title when framed, loads it when pressed)
// takes them in an event filter; a press it accepts stands for the click.
inline QEvent::Type keyboardFramedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
inline QEvent::Type keyboardPressEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace lirabel
