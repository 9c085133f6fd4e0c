#pragma once
// How the keyboard (app/keyboardfocus.h) reaches a control. Left alone, every
// clickable picture of the page shown takes part by itself; a unit marks only the
// exceptions, from where it builds its controls.

#include <QVariant>
#include <QWidget>

namespace lirabel {

enum class KeyboardReach {
    Own,     // the default: a clickable picture or button is a target of its own
    LeftOut, // never a target (a control for the teacher, not the child)
    AsOne,   // a picture made of clickable pieces: framed whole, and Space or
             // Enter clicks its first piece that a click would reach
};

inline constexpr char KeyboardReachProperty[] = "lirabelKeyboardReach";

inline void setKeyboardReach(QWidget *w, KeyboardReach reach) {
    w->setProperty(KeyboardReachProperty, static_cast<int>(reach));
}

inline KeyboardReach keyboardReach(const QWidget *w) {
    return static_cast<KeyboardReach>(w->property(KeyboardReachProperty).toInt());
}

} // namespace lirabel
