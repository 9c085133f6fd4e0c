#include <QtTest>

#include "core/artwork.h"

using namespace lirabel;

// The program's own pictures come at the sizes their controls give them, and
// draw something: the middle of each differs from its corner.
class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void sizesAndContent();
};

namespace {
bool drawn(const QPixmap &pm) {
    const QImage im = pm.toImage();
    return im.pixel(im.width() / 2, im.height() / 2) != im.pixel(0, 0);
}
} // namespace

void TestArtwork::sizesAndContent() {
    for (int k = 0; k < 8; ++k) {
        const QPixmap b = Artwork::menuButton(k);
        QCOMPARE(b.size(), QSize(84, 52));
        QVERIFY(drawn(b));
    }
    for (auto face : {Artwork::RecorderFace::Record, Artwork::RecorderFace::Stop, Artwork::RecorderFace::Play}) {
        QCOMPARE(Artwork::recorderFace(face).size(), QSize(36, 36));
        QVERIFY(drawn(Artwork::recorderFace(face)));
    }
    QVERIFY(Artwork::recorderFace(Artwork::RecorderFace::Record).toImage() !=
            Artwork::recorderFace(Artwork::RecorderFace::Play).toImage());
    for (bool forward : {false, true})
        QVERIFY(drawn(Artwork::arrowButton(forward)));
    QCOMPARE(Artwork::splash(435).size(), QSize(435, 435));
    const QCursor hand = Artwork::handPointer();
    QCOMPARE(hand.hotSpot(), QPoint(14, 2));
    QVERIFY(!hand.pixmap().isNull());
    QVERIFY(!Artwork::windowIcon().isNull());
}

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
