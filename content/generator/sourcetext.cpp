/*
 * Turns a source's UTF-8 bytes into numbered significant lines, skipping blank and '#' lines, and
 * splits one line into trimmed '|' fields.
 */
#include "sourcetext.h"

namespace lirabel::content::sourcetext {

QList<Line> significantLines(const QByteArray &utf8) {
    QList<Line> out;
    const QString all = QString::fromUtf8(utf8);
    const QStringList raw = all.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString t = raw[i];
        if (t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        t = t.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        // Numbers count every raw line, skipped ones included, so they are 1-based line numbers of
        // the file.
        out.append({i + 1, t});
    }
    return out;
}

QStringList fields(const QString &text) {
    QStringList f = text.split(QLatin1Char('|'));
    for (QString &s : f)
        s = s.trimmed();
    return f;
}

} // namespace lirabel::content::sourcetext
