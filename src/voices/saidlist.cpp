/*
 * Reads the said lists, tab-separated lines of a Sounds/ name and the text it says, into
 * VoiceGroups: one group per catalogue topic in catalogue order, then a Phrases group last. Names
 * go to a topic's group by their first folder, and add merges items by text, so one item can carry
 * several names. withOwnTopics inserts a teacher's own topics before Phrases, saidTexts flattens
 * the groups back to a name-to-text map, and saidListsFingerprint condenses the lists' bytes to a
 * short hash. Names that may not be written under, and lists that cannot be read, are reported to
 * refused with a reason.
 */
#include "voices/saidlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "contentformat/safefile.h"
#include "topics/catalogue.h"

namespace lirabel {

QString saidListsFolder(const QString &contentFolder) {
    const QDir content(contentFolder);
    // The two layouts are tried in this order; the first that exists inside the content folder
    // wins, and with neither the result is empty.
    for (const char *sub : {"said", ".lirabel-content/said"}) {
        const QString path = content.filePath(QString::fromLatin1(sub));
        if (QDir(path).exists() && staysInside(contentFolder, path))
            return path;
    }
    return {};
}

namespace {

// byText maps a text to its item's index in g.items; a second name for the same text joins that
// item, so "un chat" said by two files is one item with two names.
void add(VoiceGroup &g, QHash<QString, qsizetype> &byText, const QString &text, const QString &name) {
    const auto it = byText.constFind(text);
    if (it != byText.constEnd()) {
        g.items[*it].names.append(name);
        return;
    }
    byText.insert(text, g.items.size());
    g.items.append({text, {name}});
}

// The content's Sounds/ for a said folder of either layout saidListsFolder
// finds, resolved; empty when it is not there.
QString soundsOf(const QString &saidFolder) {
    // Takes the cleaned absolute path and drops the said part of whichever layout it is;
    // canonicalFilePath is empty when Sounds is missing, and nameFault then skips its link test.
    const QString clean = QDir::cleanPath(QDir(saidFolder).absolutePath());
    const QString content = clean.endsWith(QLatin1String("/.lirabel-content/said"))
                                ? clean.chopped(int(qstrlen("/.lirabel-content/said")))
                                : clean.chopped(int(qstrlen("/said")));
    return QFileInfo(content + QStringLiteral("/Sounds")).canonicalFilePath();
}

// Why a said list's name may not be written under, or empty when it may.
QString nameFault(const QString &entry, const QString &sounds) {
    // "Sounds/" is 7 characters, which mid(7) removes; the checks run in order and the first that
    // fails gives the reason.
    if (!entry.startsWith(QLatin1String("Sounds/")))
        return QStringLiteral("is not under Sounds/");
    const QString name = entry.mid(7);
    if (name.isEmpty())
        return QStringLiteral("names no file");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("is an absolute name");
    if (!isSafeRelativeName(name))
        return QStringLiteral("climbs out of Sounds/ (\"..\")");
    // Resolving the name under the real Sounds folder catches links that isSafeRelativeName cannot
    // see in the text.
    if (!sounds.isEmpty() && !staysInside(sounds, sounds + QLatin1Char('/') + name))
        return QStringLiteral("leads out of Sounds/ through a link");
    return {};
}

// The sounds one said list names, each with its text, in the list's order; a
// name that may not be written under is refused by name.
QList<std::pair<QString, QString>> saidLines(const QString &list, const QByteArray &bytes, const QString &sounds,
                                             const std::function<void(const QString &)> &refuse) {
    QList<std::pair<QString, QString>> out;
    // Empty lines are skipped; a line needs a name and a non-blank text after the first tab,
    // columns after the second are ignored, and a line without text is passed over without a
    // refusal.
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 2 || parts[1].trimmed().isEmpty())
            continue;
        if (const QString fault = nameFault(parts[0], sounds); !fault.isEmpty()) {
            refuse(QStringLiteral("%1: %2: %3").arg(list, parts[0].left(200), fault));
            continue;
        }
        // The name is kept without its Sounds/ prefix.
        out.append({parts[0].mid(7), parts[1]});
    }
    return out;
}

} // namespace

QList<VoiceGroup> readVoiceGroups(const QString &saidFolder, QStringList *refused) {
    const auto refuse = [refused](const QString &line) {
        if (refused)
            refused->append(line);
    };
    QList<VoiceGroup> groups;
    QHash<QString, int> topicOf;
    // Group t is catalogue topic t, so topicOf's values and byText's indices match positions in
    // groups until Phrases is appended.
    for (int t = 0; t < TopicCount; ++t) {
        groups.append({QString::fromUtf8(Topics[t].caption), QString::fromLatin1(Topics[t].code), {}});
        topicOf.insert(QString::fromLatin1(Topics[t].code).toLower(), t);
    }
    VoiceGroup phrases{QStringLiteral("Phrases"), QString(), {}};
    std::vector<QHash<QString, qsizetype>> byText(TopicCount);
    QHash<QString, qsizetype> phraseText;
    // The topics' spoken titles join the phrases, in the catalogue's order.
    std::vector<std::pair<int, std::pair<QString, QString>>> titles;
    // Spoken titles are held apart so they can be ordered by their number, whichever list they
    // came from.
    static const QRegularExpression title(QStringLiteral("^Menu/Title(\\d+)\\.wav$"),
                                          QRegularExpression::CaseInsensitiveOption);

    const QDir dir(saidFolder);
    // FIFOs and the like are listed too, to be refused by name rather than
    // passed over without a word.
    const QStringList lists =
        saidFolder.isEmpty()
            ? QStringList()
            : dir.entryList({QStringLiteral("*.txt")},
                            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    const QString sounds = saidFolder.isEmpty() ? QString() : soundsOf(saidFolder);
    // Lists are read in name order, so items follow the files' alphabetical order and then each
    // file's line order.
    for (const QString &list : lists) {
        const QString path = dir.filePath(list);
        if (!staysInside(saidFolder, path)) {
            refuse(QStringLiteral("%1: leads out of %2 through a link").arg(list, saidFolder));
            continue;
        }
        QString why;
        const auto bytes = readRegularFile(path, MaxSaidListBytes, &why);
        if (!bytes) {
            refuse(QStringLiteral("%1: %2").arg(list, why));
            continue;
        }
        for (const auto &[name, text] : saidLines(list, *bytes, sounds, refuse)) {
            if (const auto m = title.match(name); m.hasMatch()) {
                titles.push_back({m.captured(1).toInt(), {text, name}});
                continue;
            }
            const qsizetype slash = name.indexOf(QLatin1Char('/'));
            // The name's first folder picks the topic by its code, case-insensitively; a name with
            // no folder or an unknown one goes to the phrases.
            const int t = slash < 0 ? -1 : topicOf.value(name.left(slash).toLower(), -1);
            if (t < 0)
                add(phrases, phraseText, text, name);
            else
                add(groups[t], byText[size_t(t)], text, name);
        }
    }
    // Stable, so titles with the same number keep their reading order; they all come after the
    // other phrases.
    std::stable_sort(titles.begin(), titles.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, said] : titles)
        add(phrases, phraseText, said.first, said.second);
    groups.append(phrases);
    return groups;
}

QList<VoiceGroup> withOwnTopics(QList<VoiceGroup> groups, const QList<mytopics::MyTopicEntry> &topics,
                                QStringList *refused) {
    const auto refuse = [refused](const QString &line) {
        if (refused)
            refused->append(line);
    };
    // Own topics go before a trailing Phrases group, recognised by its empty code, or at the end
    // when there is none, in the order topics lists them.
    qsizetype at = groups.isEmpty() || !groups.last().code.isEmpty() ? groups.size() : groups.size() - 1;
    for (const mytopics::MyTopicEntry &topic : topics) {
        // topic.folder is joined without a slash, so it must end in '/'.
        const QString said = topic.folder + QStringLiteral("said");
        const QString list = QStringLiteral("topic-%1.txt").arg(topic.code);
        const QString path = said + QLatin1Char('/') + list;
        QString why;
        const auto bytes = staysInside(topic.folder, path) ? readRegularFile(path, MaxSaidListBytes, &why)
                                                           : std::optional<QByteArray>();
        if (!bytes) {
            // An empty why is reported as leading out of the folder: that is the case where
            // staysInside refused the path and readRegularFile was not called.
            refuse(QStringLiteral("%1: %2").arg(list, why.isEmpty() ? QStringLiteral("leads out of its folder") : why));
            continue;
        }
        VoiceGroup group{topic.title, topic.code, {}};
        QHash<QString, qsizetype> byText;
        for (const auto &[name, text] : saidLines(list, *bytes, soundsOf(said), refuse))
            add(group, byText, text, name);
        groups.insert(at++, group);
    }
    return groups;
}

QHash<QString, QString> saidTexts(const QList<VoiceGroup> &groups) {
    QHash<QString, QString> texts;
    // A name found in two items ends with the later one's text, as insert replaces.
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &item : g.items)
            for (const QString &name : item.names)
                texts.insert(name, item.text);
    return texts;
}

QString saidListsFingerprint(const QString &saidFolder) {
    if (saidFolder.isEmpty())
        return {};
    const QDir dir(saidFolder);
    // Only Files and Hidden are listed, without the folders and system entries readVoiceGroups
    // lists in order to refuse them; unreadable lists or ones leading out are left out of the
    // hash.
    const QStringList lists = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int read = 0;
    for (const QString &list : lists) {
        const QString path = dir.filePath(list);
        if (!staysInside(saidFolder, path))
            continue;
        const auto bytes = readRegularFile(path, MaxSaidListBytes);
        if (!bytes)
            continue;
        // Each list's name and size go in before its bytes, so moving bytes from one list to the
        // next still changes the hash.
        hash.addData(list.toUtf8() + '\n' + QByteArray::number(bytes->size()) + '\n');
        hash.addData(*bytes);
        ++read;
    }
    // The first 16 bytes of the SHA-256 give 32 hex characters; when no list was read the result
    // is empty, as for an empty folder name.
    return read ? QString::fromLatin1(hash.result().left(16).toHex()) : QString();
}

} // namespace lirabel
