#pragma once
// Finding the files of a content folder as the program finds them.

#include "contentformat/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace lirabel::content {

// Content made elsewhere may differ in case: a name is looked up as written,
// then component by component without regard to case, as the program does. As
// the program does too, what is found must lie inside the folder and be a
// regular file; why() says what was wrong with the last name not found.
class Resolver {
public:
    explicit Resolver(QString root) : root_(std::move(root)) {}

    std::optional<QString> find(const QString &rel) {
        why_ = QStringLiteral("missing");
        QString found = root_ + QLatin1Char('/') + rel;
        if (!QFileInfo::exists(found)) {
            found = root_;
            const QStringList parts = rel.split(QLatin1Char('/'));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QStringList &entries = list(found);
                const auto it = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
                    return e.compare(parts[i], Qt::CaseInsensitive) == 0;
                });
                if (it == entries.end())
                    return std::nullopt;
                found += QLatin1Char('/') + *it;
            }
        }
        if (!staysInside(root_, found)) {
            why_ = QStringLiteral("leads out of the folder through a link");
            return std::nullopt;
        }
        if (const QString reason = notReadableReason(found); !reason.isEmpty()) {
            why_ = reason == QLatin1String("does not exist") ? QStringLiteral("missing") : reason;
            return std::nullopt;
        }
        return found;
    }

    // Why the last find() found nothing: "missing", "is a FIFO", ...
    const QString &why() const { return why_; }

private:
    const QStringList &list(const QString &dir) {
        auto it = listings_.find(dir);
        if (it == listings_.end())
            it = listings_.insert(dir, QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        return *it;
    }

    QString root_;
    QHash<QString, QStringList> listings_;
    QString why_;
};
} // namespace lirabel::content
