/*
 * Builds the class report from the content folder and the classroom, then writes it as one page.
 * reportTopics reads each catalogue topic's file, and contentPictureFinder returns a lookup that
 * remembers its answers. classReportInput puts these together with the class's children and
 * refused files. writeClassReport makes the folder, renders the page with classReportHtml and has
 * replaceFile put it in place.
 */
#include "topics/reportcontent.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "classroom/classroom.h"
#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "contentformat/topicfile.h"
#include "platform/desktop.h"
#include "platform/savefile.h"
#include "topics/catalogue.h"

namespace lirabel {

namespace {
// Lets callers give a folder with or without a trailing slash: both "content" and "content/" lead
// to "content/Data/".
QString withSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

QList<ReportTopic> reportTopics(const QString &appFolder) {
    const QString data = withSlash(appFolder) + QStringLiteral("Data/");
    QList<ReportTopic> topics;
    for (const TopicEntry &entry : Topics) {
        ReportTopic t;
        t.code = QString::fromLatin1(entry.code);
        t.title = QString::fromUtf8(entry.caption);
        const QString path = findContentFile(data, names::topicData(t.code));
        // A missing file gives an empty reading; ok() is consulted only when a path was found.
        const TopicReading reading = path.isEmpty() ? TopicReading{} : readTopicPath(path);
        if (!path.isEmpty() && reading.ok()) {
            // Only the first wordCount indefinite captions are taken, and likewise only the first
            // sentenceCount statements.
            for (int i = 0; i < reading.content.wordCount; ++i)
                t.words << reading.content.indefinite[i];
            for (int s = 0; s < reading.content.sentenceCount; ++s)
                t.sentences << reading.content.statements[s];
        }
        // Appended even when its file did not read, so the list always holds TopicCount entries in
        // catalogue order.
        topics.append(t);
    }
    return topics;
}

std::function<QString(const QString &stem)> contentPictureFinder(const QString &picturesFolder) {
    const QString root = withSlash(picturesFolder);
    // The cache is shared by every copy of the returned function. Misses are cached as empty too,
    // so a picture added later is not found by the same finder.
    auto found = std::make_shared<QHash<QString, QString>>();
    return [root, found](const QString &stem) {
        if (const auto it = found->constFind(stem); it != found->cend())
            return it.value();
        // A candidate counts only when it is non-empty, notReadableReason raises nothing against
        // it, and staysInside keeps it under root.
        const auto usable = [&](const QString &path) {
            return !path.isEmpty() && notReadableReason(path).isEmpty() && staysInside(root, path);
        };
        QString path;
        // A stem that fails isSafeRelativeName is not searched for and is remembered as empty.
        if (isSafeRelativeName(stem)) {
            const QStringList names{stem + QStringLiteral(".bmp"), stem + QStringLiteral(".jpg")};
            // Both names as written first; the slower search that ignores case only
            // when neither is there.
            for (const QString &name : names)
                if (path.isEmpty() && usable(root + name))
                    path = root + name;
            // Only reached with path still empty after both exact tries. Once the ".bmp" name is
            // found, the ".jpg" pass computes an empty string, so ".bmp" wins here as well.
            for (const QString &name : names)
                if (const QString any = path.isEmpty() ? findContentFile(root, name) : QString(); usable(any))
                    path = any;
        }
        found->insert(stem, path);
        return path;
    };
}

ReportInput classReportInput(const Classroom &classroom, const QString &appFolder, const QDate &today) {
    ReportInput in;
    in.children = classroom.children();
    in.refused = classroom.refused();
    in.topics = reportTopics(appFolder);
    in.picturesFolder = withSlash(appFolder) + QStringLiteral("Pictures/");
    in.findPicture = contentPictureFinder(in.picturesFolder);
    in.today = today;
    return in;
}

QString classReportPath(const Classroom &classroom) {
    // With no class folder open, the report goes to the default class folder.
    const QString folder = classroom.folder().isEmpty() ? Classroom::defaultFolder() : classroom.folder();
    return withSlash(folder) + QStringLiteral("class-report.html");
}

bool writeClassReport(const QString &path, const Classroom &classroom, const QString &appFolder, const QDate &today,
                      QString *why) {
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the write.
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = QStringLiteral("The class report could not be written: the folder %1 cannot be made.").arg(folder);
        return false;
    }
    int error = 0;
    // On failure, the code that replaceFile leaves in error is turned into words for the teacher.
    if (replaceFile(path, classReportHtml(classReportInput(classroom, appFolder, today)), &error))
        return true;
    if (why)
        *why = QStringLiteral("The class report could not be written: %1.").arg(describeWriteError(error));
    return false;
}

} // namespace lirabel
