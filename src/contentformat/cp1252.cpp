#include "contentformat/cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>
#include <algorithm>

namespace lirabel {

namespace {

constexpr const char *CodePage = "windows-1252";

// 0x80..0x9F of the code page are printable characters, save five unassigned
// bytes, which the codec reads as the C1 controls of the same number.
bool isControl(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

// Debian's Qt has the code page through ICU; a Qt without it would silently
// read every accented topic as empty.
template <typename Converter> Converter converter() {
    Converter c(CodePage, Converter::Flag::Stateless);
    if (!c.isValid())
        qFatal("This Qt has no %s codec (it was built without ICU)", CodePage);
    return c;
}

} // namespace

bool toCp1252(const QString &text, QByteArray &out, QChar *bad) {
    QStringEncoder encoder = converter<QStringEncoder>();
    QByteArray bytes = encoder.encode(text);
    const auto control = std::find_if(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
    if (!encoder.hasError() && control == text.end()) {
        out = bytes;
        return true;
    }
    if (bad) {
        // The encoder says only that something failed: the first character that
        // does not encode alone is the one to name.
        for (QChar c : text) {
            QStringEncoder one = converter<QStringEncoder>();
            // encode() converts only when its result is taken.
            const QByteArray alone = one.encode(QStringView(&c, 1));
            if (one.hasError() || isControl(c.unicode())) {
                *bad = c;
                break;
            }
        }
    }
    return false;
}

QString fromCp1252(const QByteArray &bytes) {
    QStringDecoder decoder = converter<QStringDecoder>();
    QString text = decoder.decode(bytes);
    for (QChar &c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar::ReplacementCharacter;
    return text;
}

} // namespace lirabel
