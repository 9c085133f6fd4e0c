/*
 * Checks that a WAV file's sound data is all there without reading any samples. It walks the chunk
 * headers after the 12-byte RIFF/WAVE head by their declared sizes until it reaches the data
 * chunk, then compares that chunk's size with the bytes that follow it.
 */
#include "contentformat/wavfile.h"

#include <QFile>
#include <QtEndian>

#include "contentformat/safefile.h"

namespace lirabel {

QString wavCutOffReason(const QString &path) {
    QFile f;
    if (QString why; !openRegularFile(f, path, &why))
        return why;
    const qint64 fileSize = f.size();
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return {};
    qint64 pos = 12;
    while (pos + 8 <= fileSize) {
        if (!f.seek(pos))
            break;
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            break;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("data")) {
            const qint64 have = fileSize - pos - 8;
            if (qint64(size) > have)
                return QStringLiteral("truncated (its data chunk says %1 bytes, the file holds %2)")
                    .arg(size)
                    .arg(have);
            return {};
        }
        // Chunks are padded to an even length, so a 13-byte chunk moves pos by 8 + 13 + 1 = 22.
        pos += 8 + qint64(size) + (size & 1);
    }
    return QStringLiteral("truncated (it has no data chunk)");
}

} // namespace lirabel
