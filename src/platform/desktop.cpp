/*
 * Answers what the program asks of the desktop, by XDG rules with home-folder fallbacks: the
 * account's settings and voices folders, a school's folders under XDG_DATA_DIRS, and which of them
 * can be written. It also handles window matters: the always-on-top flag, and whether to ask for
 * X11 on a Wayland desktop. openWebAddress passes on only existing local files and http(s)
 * addresses. findContentFile resolves a name from content under a folder, ignoring case, and
 * refuses any path that leads outside it.
 */
#include "platform/desktop.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include "contentformat/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lirabel {

// Each value is rounded to the nearest pixel on its own: 1500 twips give 100 px, and 22 give (22 +
// 7) / 15 = 1.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

QString settingsFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    // Unlike voicesFolder, this folder is created on each call.
    QString folder = base + QStringLiteral("/lirabel");
    QDir().mkpath(folder);
    return folder;
}

QString voicesFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/lirabel/voices");
}

QStringList schoolFolders(const QString &name, const QString &xdgDataDirs) {
    // cleanPath drops trailing and doubled slashes, so "/usr/share/:/usr/share" yields one folder,
    // and the contains check removes the duplicate.
    const QString dirs = xdgDataDirs.isEmpty() ? QStringLiteral("/usr/local/share/:/usr/share/") : xdgDataDirs;
    QStringList out;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/lirabel/") + name);
        if (!out.contains(folder))
            out << folder;
    }
    return out;
}

QStringList schoolFolders(const QString &name) {
    return schoolFolders(name, qEnvironmentVariable("XDG_DATA_DIRS"));
}

QStringList schoolVoicesFolders(const QString &xdgDataDirs) {
    return schoolFolders(QStringLiteral("voices"), xdgDataDirs);
}

QStringList schoolVoicesFolders() {
    return schoolFolders(QStringLiteral("voices"));
}

// For a missing "/srv/school/lirabel/topics", the path is cut back one component at a time until
// something exists. It stops at a single component such as "/srv". The folder returned is the one
// asked for, not the existing one above it.
QString firstWritableFolder(const QStringList &folders) {
    for (const QString &folder : folders) {
        QString existing = QDir::cleanPath(folder);
        while (!QFileInfo::exists(existing) && existing.lastIndexOf(QLatin1Char('/')) > 0)
            existing.truncate(existing.lastIndexOf(QLatin1Char('/')));
        const QByteArray path = QFile::encodeName(existing);
        struct stat st {};
        // Write and search permission on a directory are both needed to create entries in it;
        // access checks them for the process's real ids.
        if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.constData(), W_OK | X_OK) == 0)
            return folder;
    }
    return {};
}

void SetTopmost(QWidget *window, bool on) {
    if (!window)
        return;
    // Returning early when nothing changes avoids re-creating the native window.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing window flags re-creates the native window: keep place, size and
    // visibility as they were.
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    if (visible)
        window->show();
}

bool openWebAddress(const QString &url) {
    // A local guide is opened only when it is a file that is there; nothing but
    // files and web pages is handed to the system.
    const QUrl u = QFileInfo(url).isAbsolute() ? QUrl::fromLocalFile(url) : QUrl(url, QUrl::StrictMode);
    if (!u.isValid())
        return false;
    if (u.isLocalFile()) {
        if (!QFileInfo(u.toLocalFile()).isFile())
            return false;
    } else if (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) {
        return false;
    }
    return QDesktopServices::openUrl(u);
}

void installFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
}

QString findContentFile(const QString &folder, const QString &name, QString *why) {
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QString();
    };
    if (name.isEmpty() || folder.isEmpty())
        return refuse(QStringLiteral("has no name"));
    if (name.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("is an absolute name"));
    if (!isSafeRelativeName(name))
        return refuse(QStringLiteral("climbs out of its folder (\"..\")"));
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A link in the folder may still lead out of it: judged on what was found.
    const auto inside = [&](const QString &found) {
        return staysInside(root, found)
                   ? found
                   : refuse(QStringLiteral("leads out of %1 through a link").arg(QDir::cleanPath(root)));
    };
    // An exact match skips the case walk, but it is still judged by staysInside.
    if (const QString exact = root + name; QFileInfo::exists(exact))
        return inside(exact);
    // Walk the name one component at a time, matching each without regard to case.
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    QString current = root;
    // Each component is tried as written, then matched without case against the folder's entries,
    // hidden ones included. When several entries match, the first in entryList's order wins.
    // Example: "Sounds/Cat.WAV" resolves to "sounds/cat.wav".
    for (const QString &part : parts) {
        QString next = current + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == entries.end())
                return refuse(QStringLiteral("does not exist"));
            next = current + *match;
        }
        current = next + QLatin1Char('/');
    }
    // This drops the slash the loop added after the last component.
    current.chop(1);
    return inside(current);
}

WindowSystemChoice chooseWindowSystem(const QHash<QString, QString> &environment, const QStringList &arguments) {
    const auto set = [&](const char *name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    // Only "-platform" or "--platform" as a separate argument counts as the user's choice.
    const bool chosen = set("QT_QPA_PLATFORM") || std::any_of(arguments.begin(), arguments.end(), [](const QString &a) {
                            return a == QLatin1String("-platform") || a == QLatin1String("--platform");
                        });
    // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland" in any case, marks a Wayland desktop.
    // Example: WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 and no choice gives xcb.
    const bool wayland =
        set("WAYLAND_DISPLAY") ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) ==
            0;
    if (chosen || !wayland)
        return {};
    if (set("DISPLAY"))
        return {QStringLiteral("xcb"), {}};
    return {{},
            QStringLiteral("lirabel: no X server (XWayland) was found beside this Wayland desktop: the picture menu, "
                           "the recorder and the dialogs cannot be placed beside the main window")};
}

WindowSystemChoice chooseWindowSystem(const QStringList &arguments) {
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // The environment is copied into a plain map, so the choice itself depends only on its
    // arguments.
    QHash<QString, QString> environment;
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    return chooseWindowSystem(environment, arguments);
}

} // namespace lirabel
