#include "voices/saidlist.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "topics/catalogue.h"

namespace lirabel {

QString saidListsFolder(const QString &contentFolder) {
    const QDir content(contentFolder);
    for (const char *sub : {".lirabel-content/said", "said"}) {
        const QString path = content.filePath(QString::fromLatin1(sub));
        if (QDir(path).exists())
            return path;
    }
    return {};
}

namespace {

void add(VoiceGroup &g, QHash<QString, qsizetype> &byText, const QString &text, const QString &name) {
    const auto it = byText.constFind(text);
    if (it != byText.constEnd()) {
        g.items[*it].names.append(name);
        return;
    }
    byText.insert(text, g.items.size());
    g.items.append({text, {name}});
}

} // namespace

QList<VoiceGroup> readVoiceGroups(const QString &saidFolder) {
    QList<VoiceGroup> groups;
    QHash<QString, int> topicOf;
    for (int t = 0; t < TopicCount; ++t) {
        groups.append({QString::fromUtf8(Topics[t].caption), QString::fromLatin1(Topics[t].code), {}});
        topicOf.insert(QString::fromLatin1(Topics[t].code).toLower(), t);
    }
    VoiceGroup phrases{QStringLiteral("Phrases"), QString(), {}};
    std::vector<QHash<QString, qsizetype>> byText(TopicCount);
    QHash<QString, qsizetype> phraseText;
    // The topics' spoken titles join the phrases, in the catalogue's order.
    std::vector<std::pair<int, std::pair<QString, QString>>> titles;
    static const QRegularExpression title(QStringLiteral("^Menu/Title(\\d+)\\.wav$"),
                                          QRegularExpression::CaseInsensitiveOption);

    const QDir dir(saidFolder);
    const QStringList lists =
        saidFolder.isEmpty() ? QStringList() : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &list : lists) {
        QFile f(dir.filePath(list));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() < 2 || !parts[0].startsWith(QLatin1String("Sounds/")) || parts[1].trimmed().isEmpty())
                continue;
            const QString name = parts[0].mid(7);
            const QString &text = parts[1];
            if (const auto m = title.match(name); m.hasMatch()) {
                titles.push_back({m.captured(1).toInt(), {text, name}});
                continue;
            }
            const qsizetype slash = name.indexOf(QLatin1Char('/'));
            const int t = slash < 0 ? -1 : topicOf.value(name.left(slash).toLower(), -1);
            if (t < 0)
                add(phrases, phraseText, text, name);
            else
                add(groups[t], byText[size_t(t)], text, name);
        }
    }
    std::stable_sort(titles.begin(), titles.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, said] : titles)
        add(phrases, phraseText, said.first, said.second);
    groups.append(phrases);
    return groups;
}

} // namespace lirabel
