#include <QtTest>

#include "activities/activitytable.h"
#include "core/artwork.h"

#include <functional>

using namespace lirabel;

// The program's own pictures as a user sees them: each at the size its control
// gives it, its shape where it belongs inside its box, and see-through around the
// shape so that the window shows between rounded corners and around arrows.
class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void menuButtonsAreRoundedTilesEachWithItsPicture();
    void recorderFacesShowTheirSymbolInTheMiddle_data();
    void recorderFacesShowTheirSymbolInTheMiddle();
    void arrowsPointTheirWayWithNothingAround();
    void handPointerHasItsHotSpotAtTheFingertip();
    void speakerIsARoundFaceWithItsLoudspeaker();
    void splashAndIcon();
};

namespace {

bool clear(const QImage &im, int x, int y) {
    return qAlpha(im.pixel(x, y)) == 0;
}
bool solid(const QImage &im, int x, int y) {
    return qAlpha(im.pixel(x, y)) == 255;
}
bool cornersClear(const QImage &im) {
    const int r = im.width() - 1, b = im.height() - 1;
    return clear(im, 0, 0) && clear(im, r, 0) && clear(im, 0, b) && clear(im, r, b);
}

// The smallest rectangle holding every pixel that passes.
QRect boundsOf(const QImage &im, const std::function<bool(QRgb)> &passes) {
    QRect box;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (passes(im.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
QRect opaqueBounds(const QImage &im) {
    return boundsOf(im, [](QRgb p) { return qAlpha(p) >= 128; });
}
QRect colourBounds(const QImage &im, const QColor &c) {
    return boundsOf(im, [&](QRgb p) {
        return qAlpha(p) == 255 && qAbs(qRed(p) - c.red()) < 30 && qAbs(qGreen(p) - c.green()) < 30 &&
               qAbs(qBlue(p) - c.blue()) < 30;
    });
}

// Antialiasing blurs an edge by a pixel either way.
bool sameBox(const QRect &seen, const QRect &expected) {
    return qAbs(seen.left() - expected.left()) <= 1 && qAbs(seen.top() - expected.top()) <= 1 &&
           qAbs(seen.right() - expected.right()) <= 1 && qAbs(seen.bottom() - expected.bottom()) <= 1;
}
// A filled shape with an outline: its fill lies inside the box and reaches close to
// every side of it.
bool fillsBox(const QRect &fill, const QRect &box) {
    return box.adjusted(-1, -1, 1, 1).contains(fill) && fill.contains(box.adjusted(3, 3, -3, -3));
}
QString describe(const QRect &r) {
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

void TestArtwork::menuButtonsAreRoundedTilesEachWithItsPicture() {
    QList<QImage> faces;
    QList<QPixmap> buttons{Artwork::topicButton()};
    for (const ActivityRow &row : activityTable())
        buttons.append(Artwork::menuButton(row.face));
    QCOMPARE(buttons.size(), qsizetype(activityTable().size()) + 1);
    for (int k = 0; k < buttons.size(); ++k) {
        const QImage im = buttons[k].toImage();
        QCOMPARE(im.size(), QSize(84, 52));
        QVERIFY2(cornersClear(im), qPrintable(QString::number(k)));
        QVERIFY(solid(im, 42, 1) && solid(im, 42, 50) && solid(im, 1, 26) && solid(im, 82, 26));
        faces.append(im);
    }
    // The two Memory buttons share their tile; only the picture on it tells them
    // apart, as it tells every button from the others.
    for (int a = 0; a < faces.size(); ++a)
        for (int b = a + 1; b < faces.size(); ++b)
            QVERIFY2(faces[a] != faces[b], qPrintable(QStringLiteral("buttons %1 and %2 look the same").arg(a).arg(b)));
}

void TestArtwork::recorderFacesShowTheirSymbolInTheMiddle_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QRect>("box");
    QTest::newRow("record: red disc") << int(Artwork::RecorderFace::Record) << QColor(220, 40, 40)
                                      << QRect(QPoint(9, 9), QPoint(27, 27));
    QTest::newRow("stop: dark square") << int(Artwork::RecorderFace::Stop) << QColor(70, 80, 100)
                                       << QRect(QPoint(10, 10), QPoint(25, 25));
    QTest::newRow("play: green triangle")
        << int(Artwork::RecorderFace::Play) << QColor(40, 160, 50) << QRect(QPoint(12, 9), QPoint(26, 27));
}

void TestArtwork::recorderFacesShowTheirSymbolInTheMiddle() {
    QFETCH(int, face);
    QFETCH(QColor, colour);
    QFETCH(QRect, box);
    const QImage im = Artwork::recorderFace(Artwork::RecorderFace(face)).toImage();
    QCOMPARE(im.size(), QSize(36, 36));
    QVERIFY(cornersClear(im));
    const QRect seen = colourBounds(im, colour);
    QVERIFY2(fillsBox(seen, box), qPrintable(describe(seen)));
}

void TestArtwork::arrowsPointTheirWayWithNothingAround() {
    const QImage forward = Artwork::arrowButton(true).toImage();
    const QImage back = Artwork::arrowButton(false).toImage();
    QCOMPARE(forward.size(), QSize(32, 32));
    const QRect seen = opaqueBounds(forward);
    QVERIFY2(sameBox(seen, QRect(QPoint(3, 4), QPoint(28, 27))), qPrintable(describe(seen)));
    QVERIFY(cornersClear(forward));
    // The head narrows to its tip on the right, level with the shaft; the tail's
    // end on the left is no taller than the shaft.
    QVERIFY(solid(forward, 26, 16) && clear(forward, 26, 6) && clear(forward, 26, 26));
    QVERIFY(solid(forward, 5, 16) && clear(forward, 5, 9) && clear(forward, 5, 23));
    // Back is the same arrow turned round.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QVERIFY2((qAlpha(back.pixel(x, y)) >= 128) == (qAlpha(forward.pixel(31 - x, y)) >= 128),
                     qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
}

void TestArtwork::handPointerHasItsHotSpotAtTheFingertip() {
    const QCursor hand = Artwork::handPointer();
    const QImage im = hand.pixmap().toImage();
    QCOMPARE(hand.hotSpot(), QPoint(14, 2));
    QVERIFY(cornersClear(im));
    // The hot spot is on the hand, and nothing of the hand is above it.
    const QRect seen = opaqueBounds(im);
    QVERIFY2(qAbs(seen.top() - hand.hotSpot().y()) <= 1, qPrintable(describe(seen)));
    QVERIFY(solid(im, 14, 3));
    QVERIFY(seen.left() >= 2 && seen.right() <= 29 && seen.bottom() <= 30);
}

void TestArtwork::speakerIsARoundFaceWithItsLoudspeaker() {
    for (int size : {48, 60}) {
        const QImage im = Artwork::speakerButton(size).toImage();
        QCOMPARE(im.size(), QSize(size, size));
        // Round: clear at the corners, solid just inside the rim at each side.
        QVERIFY(cornersClear(im) && clear(im, 4, 4));
        const int mid = size / 2;
        QVERIFY(solid(im, 3, mid) && solid(im, size - 4, mid) && solid(im, mid, 3) && solid(im, mid, size - 4));
        // The face is warm (more red than blue); the loudspeaker drawn on it is not,
        // and stands in its middle.
        const QRect speaker = boundsOf(im, [](QRgb p) { return qAlpha(p) == 255 && qBlue(p) > qRed(p) + 20; });
        QVERIFY2(!speaker.isEmpty(), "no loudspeaker: is the emoji font there?");
        QVERIFY2(QRect(size / 8, size / 8, size * 3 / 4, size * 3 / 4).contains(speaker),
                 qPrintable(describe(speaker)));
        QVERIFY(speaker.width() >= size / 3);
    }
}

void TestArtwork::splashAndIcon() {
    const QImage splash = Artwork::splash(435).toImage();
    QCOMPARE(splash.size(), QSize(435, 435));
    // Sky above, grass below, and the French flag on the hill.
    const QColor sky = splash.pixelColor(20, 20), grass = splash.pixelColor(20, 420);
    QVERIFY2(sky.blue() > sky.red() + 60, qPrintable(sky.name()));
    QVERIFY2(grass.green() > grass.red() + 60 && grass.green() > grass.blue() + 60, qPrintable(grass.name()));
    QVERIFY(colourBounds(splash, QColor(0, 85, 164)).intersects(QRect(87, 217, 79, 52)));
    QVERIFY(colourBounds(splash, QColor(239, 65, 53)).intersects(QRect(87, 217, 79, 52)));

    const QImage icon = Artwork::windowIcon().pixmap(64, 64).toImage();
    QVERIFY(cornersClear(icon));
    QVERIFY(solid(icon, 32, 32) && solid(icon, 32, 3) && solid(icon, 3, 32));
}

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
