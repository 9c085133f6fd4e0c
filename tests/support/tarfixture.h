#pragma once
// Archives written by hand for the tests of files teachers give each other: a
// tar whose headers may say anything (links, devices, sizes that lie), gzipped.

#include <QByteArray>
#include <QList>
#include <archive.h>
#include <archive_entry.h>

namespace lirabel::test {

// A tar archive written by hand, so that its headers may say anything.
struct TarEntry {
    QByteArray name = {};
    QByteArray data = {};
    char type = '0'; // '0' file, '1' hard link, '2' symbolic link, '3' device, '5' folder, '6' FIFO
    QByteArray link = {};
    qint64 declared = -1; // the size the header claims; -1: the data's
};

inline QByteArray tar(const QList<TarEntry> &entries) {
    QByteArray out;
    for (const TarEntry &e : entries) {
        QByteArray h(512, '\0');
        const auto field = [&](int at, int length, const QByteArray &v) {
            std::copy_n(v.constData(), std::min<qsizetype>(length, v.size()), h.data() + at);
        };
        const auto octal = [&](int at, int length, qint64 v) {
            field(at, length - 1, QByteArray::number(v, 8).rightJustified(length - 1, '0'));
        };
        field(0, 100, e.name);
        octal(100, 8, e.type == '5' ? 0755 : 0644);
        octal(108, 8, 1000);
        octal(116, 8, 1000);
        octal(124, 12, e.declared >= 0 ? e.declared : e.data.size());
        octal(136, 12, 1700000000);
        std::fill_n(h.data() + 148, 8, ' ');
        h[156] = e.type;
        field(157, 100, e.link);
        field(257, 6, QByteArray("ustar", 6));
        field(263, 2, "00");
        unsigned sum = 0;
        for (const char c : h)
            sum += static_cast<unsigned char>(c);
        field(148, 7, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0');
        out += h + e.data + QByteArray((512 - e.data.size() % 512) % 512, '\0');
    }
    return out + QByteArray(1024, '\0');
}

inline la_ssize_t appendTo(archive *, void *data, const void *buffer, size_t length) {
    static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

inline QByteArray gzip(const QByteArray &raw) {
    QByteArray out;
    archive *a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_raw(a);
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open2(a, &out, nullptr, appendTo, nullptr, nullptr);
    archive_entry *e = archive_entry_new();
    archive_entry_set_pathname(e, "voices.tar");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, raw.size());
    archive_write_header(a, e);
    archive_write_data(a, raw.constData(), size_t(raw.size()));
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A tar.gz of entries.
inline QByteArray gz(const QList<TarEntry> &entries) {
    return gzip(tar(entries));
}

} // namespace lirabel::test
