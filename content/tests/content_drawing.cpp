// The pictures and the sound shaping: what a child sees and hears.

#include "audio.h"
#include "drawing.h"
#include "emoji.h"
#include "puzzleview.h"
#include "recipe.h"
#include "sources.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace lirabel::content;

namespace {

// The same colour that subjectIsLargeAndCentredOnALightCard asks for with "bg #F0F8FF".
const QColor CardColour(0xF0, 0xF8, 0xFF);

// The sum of the absolute red, green and blue differences, from 0 to 765. White against the card
// colour is 15 + 7 + 0 = 22.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Where the picture differs from its card, the border left out.
QRect subjectBounds(const QImage &img, QColor card) {
    // A 6-pixel border is skipped, so a card's edge or frame does not count as subject.
    const int inset = 6;
    // The bounds start inverted, and x1 stays -1 when no pixel is more than 60 from the card,
    // which gives the empty QRect.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = inset; y < img.height() - inset; ++y)
        for (int x = inset; x < img.width() - inset; ++x)
            if (distance(img.pixel(x, y), card.rgb()) > 60) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// A recipe that fails to parse ends the run with its fault, since every test's data is fixed text.
Recipe recipe(const QString &text, const EmojiFont &font) {
    QString fault;
    const auto r = parseRecipe(text, font, fault);
    if (!r)
        qFatal("%s: %s", qPrintable(text), qPrintable(fault));
    return *r;
}

} // namespace

// One EmojiFont serves every test.
class TestDrawing : public QObject {
    Q_OBJECT
    EmojiFont font;

private slots:
    // The test fails at once with a plain message if the colour emoji font is missing, rather than
    // on the pixel counts below.
    void emojiComeInColourFromTheEmojiFont() {
        QVERIFY2(font.available(), "Noto Color Emoji is not installed");
        const QImage cat = font.glyph(QStringLiteral("🐱"));
        // Opaque pixels are those with alpha over 200, and a coloured one has HSV saturation over
        // 80. More than half of the opaque pixels must be coloured.
        QVERIFY(cat.width() > 80 && cat.height() > 80); // the font's own bitmap size, not a rescale
        int opaque = 0, coloured = 0;
        for (int y = 0; y < cat.height(); ++y)
            for (int x = 0; x < cat.width(); ++x) {
                const QColor c = QColor::fromRgba(cat.pixel(x, y));
                if (c.alpha() > 200) {
                    ++opaque;
                    coloured += c.hsvSaturation() > 80;
                }
            }
        // A black outline glyph of a fallback font would have no coloured pixel.
        QVERIFY2(coloured > opaque / 2, qPrintable(QStringLiteral("%1 of %2").arg(coloured).arg(opaque)));
    }

    // Exactly one emoji is known, whatever its form: a variation selector, a joined sequence, a
    // flag pair or a keycap. Letters, words and any second character are not.
    void onlyOneEmojiOfTheFontIsKnown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::newRow("cat") << "🐱" << true;
        QTest::newRow("with variation selector") << "☀️" << true;
        QTest::newRow("joined sequence") << "👨‍🍳" << true;
        QTest::newRow("flag") << "🇫🇷" << true;
        QTest::newRow("keycap") << "7️⃣" << true;
        QTest::newRow("word") << "chat" << false;
        QTest::newRow("letter") << "a" << false;
        QTest::newRow("two emoji") << "🐱🐶" << false;
        QTest::newRow("letter and emoji") << "x🐱" << false;
    }

    void onlyOneEmojiOfTheFontIsKnown() {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QCOMPARE(font.knows(text), known);
    }

    // Every recipe is drawn at every named size: 12 recipes times 5 sizes gives 60 rows.
    void subjectIsLargeAndCentredOnALightCard_data() {
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char *, QSize>> sizes = {{"word", PictureSize::Word},
                                                             {"narrow", PictureSize::NarrowWord},
                                                             {"memory", PictureSize::Memory},
                                                             {"sentence", PictureSize::Sentence},
                                                             {"menu", PictureSize::Menu}};
        const char *recipes[] = {
            "emoji 🐱",    "emoji 🐱 💤 🛏️", "count 7 🍎",      "number 7",       "number 47", "number 100",
            "clock 3:45", "clock24 15:45",           "colour #E53935", "colour #FFFFFF", "month 12",  "day 6"};
        for (const char *r : recipes)
            for (const auto &[name, size] : sizes)
                QTest::addRow("%s, %s", r, name) << QString::fromUtf8(r) << size;
    }

    void subjectIsLargeAndCentredOnALightCard() {
        QFETCH(QString, recipe);
        QFETCH(QSize, size);
        // The recipe is prefixed with a card colour equal to CardColour, which subjectBounds
        // measures against.
        const QImage img = drawRecipe(::recipe(QStringLiteral("bg #F0F8FF ; ") + recipe, font), size, font);
        QCOMPARE(img.size(), size);
        // Three corners must be light (lightness over 200): the very corner, 8 pixels in, and 9
        // pixels in from the opposite corner.
        for (QPoint corner : {QPoint(0, 0), QPoint(8, 8), QPoint(size.width() - 9, size.height() - 9)})
            QVERIFY(QColor(img.pixel(corner)).lightness() > 200);
        const QRect s = subjectBounds(img, CardColour);
        QVERIFY(s.isValid());
        // The subject's centre must lie within 8% of the width and height of the picture's centre.
        const QPointF off = QPointF(s.center()) - QPointF(size.width() / 2.0, size.height() / 2.0);
        QVERIFY2(
            std::abs(off.x()) < size.width() * 0.08 && std::abs(off.y()) < size.height() * 0.08,
            qPrintable(QStringLiteral("subject %1,%2 %3x%4").arg(s.x()).arg(s.y()).arg(s.width()).arg(s.height())));
        // The subject must be wider than 45% of the picture or taller than 60% of it.
        QVERIFY2(s.width() > size.width() * 0.45 || s.height() > size.height() * 0.6,
                 qPrintable(QStringLiteral("subject %1x%2 is small").arg(s.width()).arg(s.height())));
    }

    // The hour hand turns 30 degrees an hour plus half a degree a minute, so 6:30 gives 180 + 15 =
    // 195 and 12:10 gives 0 + 5. The minute hand turns 6 degrees a minute, so 10 minutes gives 60.
    void clockHandsPointAtTheTime_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("hourDeg");
        QTest::addColumn<double>("minuteDeg");
        QTest::newRow("3:00") << "3:00" << 90.0 << 0.0;
        QTest::newRow("6:30") << "6:30" << 195.0 << 180.0;
        QTest::newRow("9:45") << "9:45" << 292.5 << 270.0;
        QTest::newRow("12:10") << "12:10" << 5.0 << 60.0;
    }

    // The clock is drawn at 400 x 400, so its centre is (200, 200).
    void clockHandsPointAtTheTime() {
        QFETCH(QString, time);
        QFETCH(double, hourDeg);
        QFETCH(double, minuteDeg);
        const QImage img = drawRecipe(recipe(QStringLiteral("clock ") + time, font), QSize(400, 400), font);
        const double r = 178; // the face of a 400 x 400 clock
        // Angles run clockwise from twelve, and y grows downwards, hence the minus on cos. At 90
        // degrees and 0.3 of the radius, the sample point is (253, 200).
        auto at = [&](double deg, double fraction) {
            const double a = deg * std::numbers::pi / 180;
            return QColor(img.pixel(int(200 + std::sin(a) * r * fraction), int(200 - std::cos(a) * r * fraction)));
        };
        // The hour hand is dark (lightness under 80); the minute hand is red (red over 180, green
        // under 120).
        auto isHourHand = [](QColor c) { return c.lightness() < 80; };
        auto isMinuteHand = [](QColor c) { return c.red() > 180 && c.green() < 120; };
        // At 30% of the radius, the hour angle must show the hour hand and not the minute hand.
        QVERIFY(isHourHand(at(hourDeg, 0.3)));
        QVERIFY(!isMinuteHand(at(hourDeg, 0.3)));
        // The minute hand is sampled near the centre and again near the rim.
        QVERIFY(isMinuteHand(at(minuteDeg, 0.4)));
        QVERIFY(isMinuteHand(at(minuteDeg, 0.88))); // past the numerals, to the rim
    }

    // The Puzzle shows a word picture only through its outer pieces: each of
    // those it may uncover must show something of the subject.
    void wordPictureShowsItsSubjectInEveryPieceThePuzzleUncovers_data() {
        // 13 recipes, each at 9 and 12 words, gives 26 rows.
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<int>("words");
        const char *recipes[] = {"emoji 🐱",   "emoji 🥛", "emoji ☕ 🍫",     "emoji 🧒 👧 👦", "number 1",
                                 "number 17", "number 100", "clock 3:45",    "clock 12:00",          "clock24 15:45",
                                 "month 2",   "day 4",      "colour #E53935"};
        for (const char *r : recipes)
            for (int words : {9, 12})
                QTest::addRow("%s, %d words", r, words) << QString::fromUtf8(r) << words;
    }

    void wordPictureShowsItsSubjectInEveryPieceThePuzzleUncovers() {
        QFETCH(QString, recipe);
        QFETCH(int, words);
        const Recipe r = ::recipe(recipe, font);
        // Above 9 words the narrow size is used, so 9 gives the Word size and 12 the narrow one.
        const QSize size = words > 9 ? PictureSize::NarrowWord : PictureSize::Word;
        const QImage img = drawWordPicture(r, size, font, wordBackgrounds({r}, font).first());
        QCOMPARE(img.size(), size);
        const QImage box = inPuzzleBox(img, words);
        // paint is a box of nothing but the recipe's colour, to compare a colour recipe against.
        QImage paint(box.size(), QImage::Format_RGB32);
        paint.fill(r.colour);
        // Pieces the puzzle never uncovers for this word count are skipped.
        for (int piece = 0; piece < PuzzlePieces; ++piece) {
            if (!lirabel::puzzleMayUncover(piece, words))
                continue;
            // A colour recipe must differ from its plain paint by under 16 inside each piece.
            // Every other recipe needs a content share of at least MinPieceContent in each piece.
            if (r.kind == Recipe::Kind::Colour) {
                // the colour fills the box: every piece shows it, and nothing else
                const double off = pictureDifference(box, paint, puzzleMask(words, piece));
                QVERIFY2(off < 16, qPrintable(QStringLiteral("piece %1: %2 from the colour").arg(piece).arg(off)));
                continue;
            }
            const double share = contentShare(box, puzzleMask(words, piece), size);
            QVERIFY2(share >= MinPieceContent, qPrintable(QStringLiteral("piece %1: %2").arg(piece).arg(share)));
        }
    }

    // The sharp copy a fitted page shows is the same picture at twice the
    // pixels: halved, it is the picture; and where it is drawn rather than an
    // emoji's bitmap enlarged, its edges are sharper than the picture's own
    // enlarged.
    void theSharpCopyIsTheSamePictureAtTwiceThePixels_data() {
        // word selects drawWordPicture with the topic's ground; otherwise drawRecipe draws the
        // card.
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("word");
        QTest::addColumn<bool>("drawn"); // nothing but lines, paths and numerals
        const QSize word = PictureSize::Word, narrow = PictureSize::NarrowWord, memory = PictureSize::Memory;
        QTest::newRow("emoji with props") << "emoji 🧒 👧 👦" << word << true << false;
        QTest::newRow("emoji, a sticker in an empty piece") << "emoji 🥛" << narrow << true << false;
        QTest::newRow("emoji, Memory") << "emoji 🐱" << memory << true << false;
        QTest::newRow("number") << "number 17" << word << true << true;
        QTest::newRow("clock and its badges") << "clock 3:45" << word << true << true;
        QTest::newRow("clock, Memory") << "clock 12:00" << memory << true << true;
        QTest::newRow("24-hour clock") << "clock24 15:45" << narrow << true << false;
        QTest::newRow("day and its badges") << "day 4" << word << true << true;
        QTest::newRow("month") << "month 2" << word << true << false;
        QTest::newRow("paint") << "colour #E53935" << word << true << true;
        QTest::newRow("count") << "count 5 🍎" << memory << true << false;
        QTest::newRow("sentence card") << "emoji 🐱 💤" << PictureSize::Sentence << false << false;
        QTest::newRow("menu card") << "number 42" << PictureSize::Menu << false << true;
    }

    void theSharpCopyIsTheSamePictureAtTwiceThePixels() {
        QFETCH(QString, recipe);
        QFETCH(QSize, size);
        QFETCH(bool, word);
        QFETCH(bool, drawn);
        const Recipe r = ::recipe(recipe, font);
        const QColor ground = wordBackgrounds({r}, font).first();
        // scale 1 and scale 2 render the same recipe and ground, so they differ only in pixel
        // count.
        auto draw = [&](int scale) {
            return word ? drawWordPicture(r, size, font, ground, scale) : drawRecipe(r, size, font, scale);
        };
        const QImage one = draw(1), two = draw(2);
        QCOMPARE(one.size(), size);
        // The double copy has twice the pixels at a device pixel ratio of 1, so nothing downstream
        // scales it back.
        QCOMPARE(two.size(), size * 2);
        QCOMPARE(two.devicePixelRatio(), 1.0);
        // The double copy is halved with smooth scaling.
        const QImage halved = two.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // distance / 3 is the mean channel difference of one pixel. Summed and divided by the
        // pixel count, it gives the average difference over the whole picture.
        double off = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                off += distance(one.pixel(x, y), halved.pixel(x, y)) / 3.0;
        off /= size.width() * size.height();
        // Drawn lines and numerals come back within 1; an emoji's bitmap,
        // resampled from the font's own size to another, within about 3.
        QVERIFY2(off < 4.5, qPrintable(QStringLiteral("halved, %1 from the picture").arg(off)));
        if (drawn) {
            // The energy of its edges: a step spread over more pixels has less.
            auto edges = [](const QImage &img) {
                double sum = 0;
                for (int y = 0; y + 1 < img.height(); ++y)
                    for (int x = 0; x + 1 < img.width(); ++x)
                        sum += std::pow(qGray(img.pixel(x + 1, y)) - qGray(img.pixel(x, y)), 2) +
                               std::pow(qGray(img.pixel(x, y + 1)) - qGray(img.pixel(x, y)), 2);
                return sum;
            };
            // The scale 1 picture is enlarged to twice its size for comparison. The drawn double
            // copy must have at least 1.3 times the edge energy of that enlargement.
            const double enlarged = edges(one.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QVERIFY2(edges(two) > enlarged * 1.3,
                     qPrintable(QStringLiteral("%1 against %2").arg(edges(two)).arg(enlarged)));
        }
    }

    // As the Puzzle starts, with a few pieces in place and its middle covered:
    // neighbouring days, hours five apart (neighbouring hues) and paints next
    // to each other still differ, and a paint stands out from the green covers
    // unless it is their own green (or the old green, almost theirs).
    void picturesDifferAsThePuzzleStarts() {
        // One measure for each layout: wide for up to 9 words, narrow above.
        const FirstStepMeasure wide(9), narrow(12);
        auto box = [&](const char *text, int words) {
            const Recipe r = ::recipe(QString::fromUtf8(text), font);
            const QSize size = words > 9 ? PictureSize::NarrowWord : PictureSize::Word;
            return inPuzzleBox(drawWordPicture(r, size, font, wordBackgrounds({r}, font).first()), words);
        };
        // The 7-word pairs use the Word size and the wide measure; the 10 and 12-word pairs use
        // the narrow size and the narrow measure.
        const struct {
            const char *a, *b;
            int words;
        } pairs[] = {{"day 3", "day 4", 7},
                     {"day 1", "day 6", 7},
                     {"clock24 12:30", "clock24 17:45", 12},
                     {"clock24 13:00", "clock24 18:30", 12},
                     {"colour #FFD21F", "colour #FF8A1C", 10}};
        for (const auto &p : pairs) {
            const FirstStepMeasure &m = p.words > 9 ? narrow : wide;
            const double d = m.difference(box(p.a, p.words), box(p.b, p.words));
            QVERIFY2(d >= MinFirstStepDifference, qPrintable(QStringLiteral("%1 / %2: %3").arg(p.a, p.b).arg(d)));
        }
        // A picture compared with itself must measure exactly 0.
        const QImage day = box("day 2", 7);
        QCOMPARE(wide.difference(day, day), 0.0);
        // The day picture and a dark green stand out from the covers; the two brighter greens do
        // not.
        QVERIFY(wide.coverContrast(day) >= MinCoverContrast);
        QVERIFY(wide.coverContrast(box("colour #1B7F3A", 9)) >= MinCoverContrast);
        QVERIFY(wide.coverContrast(box("colour #00C000", 9)) < MinCoverContrast);
        QVERIFY(wide.coverContrast(box("colour #2EA844", 9)) < MinCoverContrast);
    }

    // The colours topic's paints under its neutral covers all stand out, and
    // the build accepts the topic; a paint of the covers' own green, or
    // two paints alike, are refused.
    void coloursTopicStandsOutFromItsCovers() {
        // Each paint is drawn as a narrow word picture on white and named by its colour text.
        auto paints = [&](const QList<const char *> &colours) {
            QList<std::pair<QString, QImage>> out;
            for (const char *c : colours) {
                const Recipe r = ::recipe(QStringLiteral("colour ") + QLatin1String(c), font);
                out.append({QLatin1String(c), drawWordPicture(r, PictureSize::NarrowWord, font, Qt::white)});
            }
            return out;
        };
        const auto ten = paints({"#E32626", "#1F5FD6", "#FFD21F", "#1B7F3A", "#FF8A1C", "#FF7EB9", "#8A3FC4", "#8A5228",
                                 "#1A1A1A", "#FFFFFF"});
        // The ten paints of the colours topic give no fault, and the least contrast and least
        // difference found clear both minimums.
        const FirstStepLikeness grey = firstStepLikeness(QStringLiteral("Colour"), 10, ten);
        QVERIFY2(grey.faults.isEmpty(), qPrintable(grey.faults.join(QLatin1Char('\n'))));
        QVERIFY(grey.leastContrast >= MinCoverContrast);
        QVERIFY(grey.leastDifference >= MinFirstStepDifference);

        // Under the Pets topic, the green paint alone is refused, named first in its fault.
        const FirstStepLikeness green = firstStepLikeness(QStringLiteral("Pets"), 10, paints({"#E32626", "#00C000"}));
        QCOMPARE(green.faults.size(), 1);
        QVERIFY2(green.faults.first().startsWith(QLatin1String("#00C000: as the Puzzle starts, its pieces look almost "
                                                               "like the covers")),
                 qPrintable(green.faults.first()));
        // The same image under a second name gives one fault, which names the first paint.
        const FirstStepLikeness twins =
            firstStepLikeness(QStringLiteral("Pets"), 10, {ten[0], {QStringLiteral("again"), ten[0].second}});
        QCOMPARE(twins.faults.size(), 1);
        QVERIFY2(twins.faults.first().contains(QLatin1String("looks almost the same as #E32626")),
                 qPrintable(twins.faults.first()));
    }

    // Clocks of neighbouring hours differ in colour as well as in their hands,
    // which the Puzzle's hidden middle may cover.
    void clocksOfOtherHoursDifferAtAGlance() {
        auto draw = [&](const char *r) {
            return drawWordPicture(::recipe(QString::fromUtf8(r), font), PictureSize::NarrowWord, font, Qt::white);
        };
        // Puzzle mask for 12 words, with no piece given.
        const QImage mask = puzzleMask(12);
        // Hours an hour apart must differ by at least MinPuzzleDifference through the mask,
        // whether on the hour, at a quarter to, or on the 24-hour clock.
        for (const auto &[a, b] : {std::pair{"clock 3:00", "clock 4:00"}, std::pair{"clock 2:45", "clock 3:45"},
                                   std::pair{"clock24 18:30", "clock24 19:00"}}) {
            const double d = pictureDifference(inPuzzleBox(draw(a), 12), inPuzzleBox(draw(b), 12), mask);
            QVERIFY2(d >= MinPuzzleDifference, qPrintable(QStringLiteral("%1 / %2: %3").arg(a, b).arg(d)));
        }
        // the same hour named twice wears the same colour: "trois heures" and "trois heures moins le quart"
        QCOMPARE(draw("clock 3:00").pixel(2, 2), draw("clock 2:45").pixel(2, 2));
    }

    // The hands lie under the middle pieces, which stay covered: whichever
    // pieces a Puzzle uncovers, one of them shows the whole time as a badge.
    void everyPieceThePuzzleUncoversHoldsAWholeClockBadge() {
        // Above 9 words the narrow size is used, so 9 gives the Word size and 12 the narrow one.
        for (int words : {9, 12}) {
            const QSize size = words > 9 ? PictureSize::NarrowWord : PictureSize::Word;
            const BadgeLayout layout = puzzleBadgeLayout(size);
            const QPointF c = layout.face.center();
            const double r = layout.face.width() / 2;
            // Every badge lies wholly inside the picture, and its centre is at least the face's
            // radius plus half its own width from the face's centre, so it never overlaps the face
            // circle. Its width is at least 12% of the picture's shorter side.
            for (const QRectF &b : layout.badges) {
                QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(b));
                QVERIFY2(std::hypot(b.center().x() - c.x(), b.center().y() - c.y()) >= r + b.width() / 2,
                         "a badge lies over the face");
                QVERIFY(b.width() >= std::min(size.width(), size.height()) * 0.12);
            }
            for (int piece = 0; piece < PuzzlePieces; ++piece) {
                if (!lirabel::puzzleMayUncover(piece, words))
                    continue;
                const QImage mask = puzzleMask(words, piece);
                // A badge counts only if every pixel it covers is light (lightness 128 or more) in
                // the piece's mask. One dark mask pixel under it rules that badge out for the
                // piece.
                const bool holds = std::any_of(layout.badges.cbegin(), layout.badges.cend(), [&](const QRectF &b) {
                    for (int y = int(b.top()); y < int(std::ceil(b.bottom())); ++y)
                        for (int x = int(b.left()); x < int(std::ceil(b.right())); ++x)
                            if (mask.pixelColor(x, y).lightness() < 128)
                                return false;
                    return true;
                });
                QVERIFY2(holds, qPrintable(QStringLiteral("%1 words, piece %2").arg(words).arg(piece)));
            }
        }
    }

    void sceneBitmapDecodesToTheScene() {
        QList<SourceError> errors;
        // One scene line is parsed: a name, two colours, then emoji placed with three numbers
        // each.
        const QList<Scene> scenes = parseScenes(
            QStringLiteral("s"),
            "Scene1 | #8CC8F4 | #A6D98A | ☀️@820,100,120 🏡@240,440,210 🐓@620,600,90 ⛪@500,405,260", font,
            errors);
        QCOMPARE(scenes.size(), 1);
        const QByteArray bmp = sceneBitmap(scenes[0], font);
        // The stored bitmap must stay under 300,000 bytes.
        QVERIFY2(bmp.size() < 300 * 1000, qPrintable(QString::number(bmp.size())));
        const QImage decoded = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
        const QImage drawn = drawScene(scenes[0], font);
        // The bitmap decodes to the full scene size.
        QCOMPARE(decoded.size(), QSize(SceneWidth, SceneHeight));
        // The gradient, away from the emoji, is stored exactly; the emoji nearly.
        QCOMPARE(decoded.pixel(5, 5), drawn.pixel(5, 5));
        // A second gradient pixel, away from the emoji, must also come back exactly.
        QCOMPARE(decoded.pixel(928, 666), drawn.pixel(928, 666));
        double error = 0;
        int worstRow = 0;
        // Each row's error is divided by the width with integer division. worstRow is the mean
        // error of the worst row, which must stay under 25, while the mean over the whole scene
        // must stay under 3.
        for (int y = 0; y < SceneHeight; ++y) {
            int rowError = 0;
            for (int x = 0; x < SceneWidth; ++x)
                rowError += distance(decoded.pixel(x, y), drawn.pixel(x, y));
            error += rowError;
            worstRow = std::max(worstRow, rowError / SceneWidth);
        }
        const double mean = error / (SceneWidth * SceneHeight);
        QVERIFY2(mean < 3 && worstRow < 25,
                 qPrintable(QStringLiteral("mean %1, worst row %2").arg(mean).arg(worstRow)));
    }

    void silenceIsTrimmedToEightyMsEachSide_data() {
        QTest::addColumn<int>("leadMs");
        QTest::addColumn<int>("tailMs");
        QTest::newRow("long silences") << 500 << 300;
        QTest::newRow("short silences") << 10 << 0;
    }

    // The lead is ±40 hiss and the tail is true zeros; between them is a 0.2 s tone of amplitude
    // 8000.
    void silenceIsTrimmedToEightyMsEachSide() {
        QFETCH(int, leadMs);
        QFETCH(int, tailMs);
        // edge is the silence, in samples, that should remain on each side.
        const int edge = SampleRate * EdgeSilenceMs / 1000;
        const int tone = SampleRate / 5;
        Samples in;
        for (int i = 0; i < SampleRate * leadMs / 1000; ++i)
            in.push_back(std::int16_t(i % 2 ? 40 : -40)); // hiss is silence too
        for (int i = 0; i < tone; ++i)
            in.push_back(std::int16_t(8000 * std::sin(i * 0.2)));
        for (int i = 0; i < SampleRate * tailMs / 1000; ++i)
            in.push_back(0);
        // Long silences are cut and short ones are padded: the 10 ms lead and absent tail of the
        // second row also come out as edge samples each side.
        const Samples out = trimSilence(in);
        // the tone's first and last samples are near zero crossings, below the
        // hearing level, so allow a few samples either way
        QVERIFY2(std::abs(int(out.size()) - (2 * edge + tone)) < 12, qPrintable(QString::number(out.size())));
        // All but the last 6 samples of the leading edge must be exactly zero, so the hiss is
        // replaced, not kept; the same holds at the tail.
        QVERIFY(std::all_of(out.begin(), out.begin() + edge - 6, [](std::int16_t s) { return s == 0; }));
        QVERIFY(std::all_of(out.end() - edge + 6, out.end(), [](std::int16_t s) { return s == 0; }));
        // The middle of the tone must survive.
        QVERIFY(std::abs(out[std::size_t(edge + tone / 2)]) > 0);

        // 1000 samples at 30 hold nothing above the hearing level, so only the two edges of zeros
        // remain.
        QCOMPARE(trimSilence(Samples(1000, 30)).size(), std::size_t(2 * edge));
    }

    // A voice made at another rate keeps its length and what can be heard at
    // the pack's rate, and a pitch too high for that rate is gone rather than
    // folded back into the voice as a false lower tone.
    void resamplingKeepsWhatTheNewRateHolds_data() {
        // kept is 1.0 for a tone the pack's rate holds and 0.0 for one above what it can hold.
        QTest::addColumn<int>("fromRate");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("kept"); // the share of the tone's level that comes out
        QTest::newRow("1 kHz from 44.1 kHz") << 44100 << 1000.0 << 1.0;
        QTest::newRow("1 kHz from 16 kHz") << 16000 << 1000.0 << 1.0;
        QTest::newRow("15 kHz from 44.1 kHz") << 44100 << 15000.0 << 0.0;
        QTest::newRow("13 kHz from 48 kHz") << 48000 << 13000.0 << 0.0;
    }
    // Half a second of a sine at amplitude 10000 is made at the source rate.
    void resamplingKeepsWhatTheNewRateHolds() {
        QFETCH(int, fromRate);
        QFETCH(double, hz);
        QFETCH(double, kept);
        Samples in(std::size_t(fromRate / 2));
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = std::int16_t(std::lround(10000 * std::sin(2 * std::numbers::pi * hz * double(i) / fromRate)));
        // The output must still be half a second at SampleRate, within 2 samples.
        const Samples out = resample(in, fromRate, SampleRate);
        QVERIFY2(std::abs(int(out.size()) - SampleRate / 2) <= 2, qPrintable(QString::number(out.size())));
        // The level away from the ends, where the filter starts and stops.
        double sum = 0;
        const std::size_t from = out.size() / 4, to = out.size() * 3 / 4;
        for (std::size_t i = from; i < to; ++i)
            sum += double(out[i]) * out[i];
        // A sine's RMS is its amplitude over √2, so dividing by 10000/√2 makes a fully kept tone
        // 1.0. It must land within 0.05 of kept.
        const double level = std::sqrt(sum / double(to - from)) / (10000 / std::sqrt(2.0));
        QVERIFY2(std::abs(level - kept) < 0.05, qPrintable(QString::number(level)));
    }

    // The voice must start, or the test fails with the voice's own error.
    void voiceSpeaksFrenchAtTheRateThePackNeeds() {
        Voice voice;
        QVERIFY2(voice.ok(), qPrintable(voice.error()));
        const Samples s = voice.speak(QStringLiteral("Trouve un chat."));
        const double seconds = double(s.size()) / SampleRate;
        // A short French sentence must last between 0.4 and 2.5 seconds.
        QVERIFY2(seconds > 0.4 && seconds < 2.5, qPrintable(QString::number(seconds)));
        const int edge = SampleRate * EdgeSilenceMs / 1000;
        // The edge before the speech stays under 200 in every sample, and speech above 150 must
        // begin within 50 samples after it.
        QVERIFY(std::all_of(s.begin(), s.begin() + edge - 1, [](std::int16_t v) { return std::abs(v) < 200; }));
        QVERIFY(std::any_of(s.begin() + edge, s.begin() + edge + 50, [](std::int16_t v) { return std::abs(v) > 150; }));
    }
};

QTEST_MAIN(TestDrawing)
#include "content_drawing.moc"
