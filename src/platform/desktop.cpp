#include "platform/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace lirabel {

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

QString settingsFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/lirabel");
    QDir().mkpath(folder);
    return folder;
}

QString voicesFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/lirabel/voices");
}

void SetTopmost(QWidget *window, bool on) {
    if (!window)
        return;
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

QString findContentFile(const QString &path) {
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;
    // Walk the path one component at a time, matching each without regard to case.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString next = current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            bool found = false;
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current.endsWith(QLatin1Char('/')) ? current + e : current + QLatin1Char('/') + e;
                    found = true;
                    break;
                }
            }
            if (!found)
                return {};
        }
        current = next;
    }
    if (!absolute && current.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}

} // namespace lirabel
