/*
 * Parses one written picture recipe: an optional leading 'bg #RRGGBB;' background, then a kind
 * word and its space-separated arguments, each kind checked for its own count and ranges. On
 * success a Recipe holds the kind's fields and the trimmed text as written. At the first problem
 * parsing stops, fault receives one sentence and nothing is returned. Emoji are accepted only when
 * the given font knows them.
 */
#include "recipe.h"

#include "emoji.h"

#include <QRegularExpression>

namespace lirabel::content {

namespace {

std::optional<QColor> parseHexColour(const QString &s) {
    // Anchored, so only '#' followed by exactly six hex digits passes; '#fff' or a colour name is
    // refused before QColor sees it.
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    return QColor(s);
}

std::optional<int> parseInt(const QString &s, int lo, int hi) {
    bool ok = false;
    const int v = s.toInt(&ok);
    // Both bounds are inclusive, and a leading '+' is refused whatever toInt makes of it.
    if (!ok || v < lo || v > hi || s.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return v;
}

// fault is written only when the emoji is refused.
bool checkEmoji(const QString &e, const EmojiFont &font, QString &fault) {
    if (font.knows(e))
        return true;
    fault = QStringLiteral("unknown emoji '%1' (not a single emoji of Noto Color Emoji)").arg(e);
    return false;
}

} // namespace

std::optional<Recipe> parseRecipe(const QString &written, const EmojiFont &font, QString &fault) {
    Recipe r;
    // text keeps the whole trimmed recipe, background prefix included.
    r.text = written.trimmed();
    QString body = r.text;

    // The prefix needs the space after 'bg' and ends at the first ';': 'bg #FFEEDD; emoji X' sets
    // the background and leaves 'emoji X' to parse.
    if (body.startsWith(QLatin1String("bg "))) {
        const int semi = body.indexOf(QLatin1Char(';'));
        if (semi < 0) {
            fault = QStringLiteral("'bg #RRGGBB' must be followed by ';' and a recipe");
            return std::nullopt;
        }
        const QString colour = body.mid(3, semi - 3).trimmed();
        r.background = parseHexColour(colour);
        if (!r.background) {
            fault = QStringLiteral("background '%1' is not a colour #RRGGBB").arg(colour);
            return std::nullopt;
        }
        body = body.mid(semi + 1).trimmed();
    }

    // Runs of spaces split as one; the first part names the kind and the rest are its arguments.
    const QStringList parts = body.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        fault = QStringLiteral("missing picture recipe");
        return std::nullopt;
    }
    const QString kind = parts.first();
    const QStringList args = parts.mid(1);
    // Demands an exact argument count and, on a mismatch, words the fault with the kind and the
    // expected shape.
    auto wantArgs = [&](qsizetype count, const char *shape) {
        if (args.size() == count)
            return true;
        fault = QStringLiteral("'%1' takes %2").arg(kind, QLatin1String(shape));
        return false;
    };

    if (kind == QLatin1String("emoji")) {
        if (args.isEmpty() || args.size() > 3) {
            fault = QStringLiteral("'emoji' takes one to three emoji separated by spaces");
            return std::nullopt;
        }
        // The first unknown emoji stops parsing, and its fault stands.
        for (const QString &e : args)
            if (!checkEmoji(e, font, fault))
                return std::nullopt;
        r.kind = Recipe::Kind::Emoji;
        r.emoji = args;
        return r;
    }
    if (kind == QLatin1String("count")) {
        if (!wantArgs(2, "a count 1 to 12 and one emoji"))
            return std::nullopt;
        const auto n = parseInt(args[0], 1, 12);
        if (!n) {
            fault = QStringLiteral("count '%1' is not a number from 1 to 12").arg(args[0]);
            return std::nullopt;
        }
        if (!checkEmoji(args[1], font, fault))
            return std::nullopt;
        r.kind = Recipe::Kind::Count;
        r.n = *n;
        r.emoji = {args[1]};
        return r;
    }
    if (kind == QLatin1String("number") || kind == QLatin1String("month") || kind == QLatin1String("day")) {
        // number takes 0 to 100, month 1 to 12 and day 1 to 7.
        const int hi = kind == QLatin1String("number") ? 100 : kind == QLatin1String("month") ? 12 : 7;
        const int lo = kind == QLatin1String("number") ? 0 : 1;
        if (!wantArgs(1, "one number"))
            return std::nullopt;
        const auto n = parseInt(args[0], lo, hi);
        if (!n) {
            fault = QStringLiteral("'%1 %2': the number must be %3 to %4").arg(kind, args[0]).arg(lo).arg(hi);
            return std::nullopt;
        }
        r.kind = kind == QLatin1String("number")  ? Recipe::Kind::Number
                 : kind == QLatin1String("month") ? Recipe::Kind::Month
                                                  : Recipe::Kind::Day;
        r.n = *n;
        return r;
    }
    if (kind == QLatin1String("clock") || kind == QLatin1String("clock24")) {
        const bool digital = kind == QLatin1String("clock24");
        if (!wantArgs(1, digital ? "a time HH:MM" : "a time H:MM"))
            return std::nullopt;
        // The hour takes one or two digits and the minute exactly two: 'clock 3:05' gives hour 3
        // and minute 5, while 'clock 0:30' is refused because clock hours run 1 to 12 and 'clock24
        // 0:30' passes.
        static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
        const auto m = re.match(args[0]);
        const auto h = m.hasMatch() ? parseInt(m.captured(1), digital ? 0 : 1, digital ? 23 : 12) : std::nullopt;
        const auto mm = m.hasMatch() ? parseInt(m.captured(2), 0, 59) : std::nullopt;
        if (!h || !mm) {
            fault =
                QStringLiteral("'%1 %2' is not a time (%3)")
                    .arg(kind, args[0], digital ? QStringLiteral("00:00 to 23:59") : QStringLiteral("1:00 to 12:59"));
            return std::nullopt;
        }
        r.kind = digital ? Recipe::Kind::Clock24 : Recipe::Kind::Clock;
        r.hour = *h;
        r.minute = *mm;
        return r;
    }
    if (kind == QLatin1String("colour")) {
        if (!wantArgs(1, "a colour #RRGGBB"))
            return std::nullopt;
        const auto c = parseHexColour(args[0]);
        if (!c) {
            fault = QStringLiteral("colour '%1' is not #RRGGBB").arg(args[0]);
            return std::nullopt;
        }
        r.kind = Recipe::Kind::Colour;
        r.colour = *c;
        return r;
    }
    // Any other first word is refused, with the list of known kinds.
    fault = QStringLiteral("unknown picture recipe '%1' (emoji, count, number, clock, clock24, colour, month, day)")
                .arg(kind);
    return std::nullopt;
}

} // namespace lirabel::content
