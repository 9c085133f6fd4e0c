/*
 * Converts text to and from the Windows-1252 code page. Printable ASCII and 0xA0 to 0xFF pass
 * through as their own code points, and bytes 0x80 to 0x9F go through the High table in both
 * directions.
 */
#include "cp1252.h"

#include <array>

namespace lirabel::content {

namespace {
// 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

// Anything outside printable ASCII and 0xA0 to 0xFF must appear in High, so tab, newline, other
// controls and DEL are refused. Empty text succeeds with an empty out.
bool toCp1252(const QString &text, QByteArray &out, QChar *bad) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        bool found = false;
        for (std::size_t i = 0; i < High.size(); ++i) {
            if (High[i] != 0 && High[i] == u) {
                bytes.append(char(0x80 + i));
                found = true;
                break;
            }
        }
        if (!found) {
            if (bad)
                *bad = c;
            return false;
        }
    }
    // out is written only here, after every character has been converted.
    out = bytes;
    return true;
}

QString fromCp1252(const QByteArray &bytes) {
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Table entries of zero become U+FFFD. Bytes outside 0x80 to 0x9F, control bytes included,
        // become the same code point, although toCp1252 refuses those controls.
        if (b >= 0x80 && b <= 0x9F)
            s.append(High[b - 0x80] ? QChar(High[b - 0x80]) : QChar(0xFFFD));
        else
            s.append(QChar(b));
    }
    return s;
}

} // namespace lirabel::content
