#pragma once
// The few things the desktop gives the program beyond widgets: the settings
// folder, the always-on-top band, opening a web address, twips, and content files
// found whatever the case of their names.

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace lirabel {

constexpr int TwipsPerPixel = 15;
constexpr int twipsToPx(int twips) {
    return (twips + (twips >= 0 ? TwipsPerPixel / 2 : -TwipsPerPixel / 2)) / TwipsPerPixel;
}
constexpr int pxToTwips(int px) {
    return px * TwipsPerPixel;
}
QRect twipsRect(int left, int top, int width, int height);

// $XDG_CONFIG_HOME/lirabel (by default ~/.config/lirabel), created when missing.
// Returned without a trailing slash, as the system reports folders.
QString settingsFolder();

// $XDG_DATA_HOME/lirabel/voices (by default ~/.local/share/lirabel/voices): a
// teacher's own recordings, named as under Sounds/. Not created here.
QString voicesFolder();

// lirabel/voices under each folder of $XDG_DATA_DIRS (by default /usr/local/share,
// then /usr/share), in that order: a school's recordings, installed once for every
// account, heard where the teacher has none of her own. Relative entries are
// skipped, as the XDG rules say.
QStringList schoolVoicesFolders(const QString &xdgDataDirs);
QStringList schoolVoicesFolders();
// The same for any of the school's folders: lirabel/<name> under each folder of
// $XDG_DATA_DIRS ("class": the class kept for every account).
QStringList schoolFolders(const QString &name, const QString &xdgDataDirs);
QStringList schoolFolders(const QString &name);
// The first of folders this process can write in: the folder itself when it
// exists, else the nearest folder above it that does (where it would be made).
// Empty when none can be.
QString firstWritableFolder(const QStringList &folders);

// Puts the window into the always-on-top band or takes it out, keeping its place
// and size.
void SetTopmost(QWidget *window, bool on);

// Hands a web address to the desktop's browser, or a local file (an absolute path
// or a file: address of a file that exists) to its viewer; nothing else is
// passed on.
bool openWebAddress(const QString &url);

// The design's fonts by the names it gives them, mapped to the free fonts that
// stand in for them here.
void installFontSubstitutes();

// Resolves a name read from content (a topic's sound, a said list's entry)
// under folder: as written first, then each component matched without regard to
// case. Returns folder joined to the name as found, or an empty string when
// nothing is there, when the name is absolute or climbs with "..", or when what
// it finds lies outside folder through a link; why then says which.
QString findContentFile(const QString &folder, const QString &name, QString *why = nullptr);

// Which window system to run on. On a Wayland desktop a window cannot place
// itself, and the picture menu, the recorder and the dialogs stand beside or over
// the main window: where an X server is reachable too (XWayland), the X one is
// asked for, unless the user chose one (QT_QPA_PLATFORM, or -platform among the
// arguments). Without one the program runs on Wayland, and `warning` says once why
// the side windows land where the desktop puts them.
struct WindowSystemChoice {
    QString platform; // for QApplication's -platform; empty: Qt's own choice
    QString warning;  // one line for standard error, or empty
};
WindowSystemChoice chooseWindowSystem(const QHash<QString, QString> &environment, const QStringList &arguments);
// The same for this process's environment.
WindowSystemChoice chooseWindowSystem(const QStringList &arguments);

} // namespace lirabel
