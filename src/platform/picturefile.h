#pragma once
// Reading a picture file. JPEG, the common case, is decoded straight into the
// screen's pixel format; anything else goes through Qt's image readers.

#include <QImage>
#include <QString>

namespace lirabel {

// A null image when the file is missing or cannot be decoded.
QImage readPictureFile(const QString &path);

} // namespace lirabel
