/*
 * Renders review pages as PNG files: one per topic, then one for the scenes and fixed pictures.
 * For each topic, writeContactSheets draws every word picture, the same picture seen through the
 * Puzzle's mask and at a sample first step, the Memory pictures and the sentence pictures, and
 * hands them to sheet as captioned tiles grouped into sections. sheet lays out each page in two
 * passes of drawGrid. The first pass, with a null painter, only adds up section heights to size
 * the image. The second pass paints at the same running tops. Each page is saved through a lambda
 * that records its path; the first failed save stops the topic loop and sets the error text.
 */
#include "contactsheet.h"

#include "drawing.h"
#include "emoji.h"
#include "pack.h"
#include "puzzleview.h"
#include "sources.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <random>

namespace lirabel::content {

namespace {

// One cell of a grid: a picture and the caption lines under it. drawGrid takes the cell size from
// a section's first tile, so every tile in a section must be that size.
struct Tile {
    QImage image;
    QStringList caption;
};

// Pixel sizes: Margin frames the page, Gap separates cells and sections, and CaptionLine is the
// height of each caption row.
constexpr int Margin = 16, Gap = 12, CaptionLine = 15;

// What the Puzzle never uncovers, greyed out.
QImage throughMask(const QImage &box, const QImage &mask) {
    // Converted to RGB32 so each scanline can be written as QRgb. The mask is read one byte per
    // pixel, and a zero byte greys that pixel. The mask must therefore be an 8-bit image at least
    // as large as box.
    QImage out = box.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *m = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (!m[x])
                line[x] = qRgb(96, 96, 104);
    }
    return out;
}

QFont labelFont(int px, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Lays tiles of one size out in rows of `columns`; returns the height used.
int drawGrid(QPainter *p, int top, int width, const QString &heading, const QList<Tile> &tiles, int columns) {
    // An empty section adds no height; sheet still adds its Gap after it.
    if (tiles.isEmpty())
        return 0;
    const QSize cell = tiles.first().image.size();
    const int captionLines = 2;
    // 24 pixels of heading strip, then each row of cells: the picture, two caption rows and a Gap.
    // For example, 10 tiles in 4 columns give 3 rows and a height of 24 + 3 * cellH.
    const int cellH = cell.height() + captionLines * CaptionLine + Gap;
    const int rows = int((tiles.size() + columns - 1) / columns);
    const int height = 24 + rows * cellH;
    // With no painter only the height is returned. sheet sizes the image this way, so its sizing
    // pass and its painting pass always agree.
    if (!p)
        return height;
    p->setFont(labelFont(15, true));
    p->setPen(QColor(60, 60, 70));
    p->drawText(QRect(Margin, top, width - 2 * Margin, 22), Qt::AlignLeft | Qt::AlignVCenter, heading);
    for (int i = 0; i < tiles.size(); ++i) {
        const int x = Margin + (i % columns) * (cell.width() + Gap);
        const int y = top + 24 + (i / columns) * cellH;
        p->drawImage(x, y, tiles[i].image);
        p->setFont(labelFont(11));
        // At most two caption lines are drawn, each elided at the right to the picture's width.
        for (int l = 0; l < std::min<qsizetype>(captionLines, tiles[i].caption.size()); ++l) {
            const QString text = p->fontMetrics().elidedText(tiles[i].caption[l], Qt::ElideRight, cell.width());
            p->drawText(QRect(x, y + cell.height() + l * CaptionLine, cell.width(), CaptionLine),
                        Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    return height;
}

QImage sheet(const QString &title, const QImage &headerPicture,
             const QList<std::pair<QString, std::pair<QList<Tile>, int>>> &sections) {
    // The page is as wide as the widest section: columns * (tile width + Gap) - Gap plus both
    // margins. For example, 4 columns of 200-pixel tiles give 32 + 4 * 212 - 12 = 868. It is never
    // narrower than 520 plus the margins.
    int width = 0;
    for (const auto &s : sections)
        if (!s.second.first.isEmpty())
            width = std::max(width, 2 * Margin + s.second.second * (s.second.first.first().image.width() + Gap) - Gap);
    // The header band is at least 40 pixels tall, or the header picture's height plus a Gap above
    // and below.
    const int header = std::max(40, headerPicture.height() + 2 * Gap);
    width = std::max(width, 2 * Margin + 520);
    int height = Margin + header;
    // Sizing pass: drawGrid with a null painter returns each section's height, so the image is
    // made exactly tall enough.
    for (const auto &s : sections)
        height += drawGrid(nullptr, 0, width, s.first, s.second.first, s.second.second) + Gap;

    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    int x = Margin;
    // With a null header picture the title starts at the left margin.
    if (!headerPicture.isNull()) {
        p.drawImage(Margin, Margin, headerPicture);
        x += headerPicture.width() + Gap;
    }
    p.setFont(labelFont(20, true));
    p.setPen(QColor(40, 40, 50));
    p.drawText(QRect(x, Margin, width - x - Margin, std::max(30, headerPicture.height())),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    int top = Margin + header;
    // Painting pass, with the same tops the sizing pass summed.
    for (const auto &s : sections)
        top += drawGrid(&p, top, width, s.first, s.second.first, s.second.second) + Gap;
    p.end();
    return img;
}

} // namespace

QStringList writeContactSheets(const ContentSources &sources, const QString &outDir, EmojiFont &font, QString *error) {
    QDir().mkpath(outDir);
    QStringList written;
    // Saves as PNG under outDir. A failure sets error (when given) and returns false; a success
    // appends the path to the list returned.
    auto save = [&](const QImage &img, const QString &name) {
        const QString path = QDir(outDir).filePath(name);
        if (!img.save(path, "PNG")) {
            if (error)
                *error = QStringLiteral("%1: cannot be written").arg(path);
            return false;
        }
        written << path;
        return true;
    };

    for (const Topic &t : sources.topics) {
        QList<Tile> words, puzzle, firstStep, memory, sentences;
        // One picture size and one background colour per word, indexed like t.words. grounds must
        // hold at least n colours.
        const QSize size = wordPictureSize(t);
        const QList<QColor> grounds = wordBackgrounds(t.pictures(), font);
        const int n = int(t.words.size());
        const QImage mask = puzzleMask(n);
        // One start of a series: five pieces the Puzzle may uncover, drawn for each box.
        std::mt19937 draw(1);
        // Only the pieces the Puzzle may uncover for n words can open first.
        std::vector<int> candidates;
        for (int j = 0; j < PuzzlePieces; ++j)
            if (puzzleMayUncover(j, n))
                candidates.push_back(j);
        for (int i = 0; i < n; ++i) {
            const Word &w = t.words[i];
            const QImage picture = drawWordPicture(w.picture, size, font, grounds[i]);
            words << Tile{picture, {QStringLiteral("%1  %2").arg(i).arg(w.indefinite), w.picture.text}};
            puzzle << Tile{throughMask(inPuzzleBox(picture, n), mask), {QStringLiteral("%1").arg(i)}};
            // The generator is seeded once per topic and keeps running across words. Each run
            // therefore gives the same openings, but each word gets its own.
            std::shuffle(candidates.begin(), candidates.end(), draw);
            // The first min(DefaultStartingPieces, candidates) shuffled pieces are the open ones;
            // fewer candidates than that opens them all.
            const std::vector<int> open(candidates.begin(),
                                        candidates.begin() +
                                            std::min<std::ptrdiff_t>(DefaultStartingPieces, std::ssize(candidates)));
            // The cover colour comes from the topic code, so each topic's first step is drawn in
            // its own cover colour.
            firstStep << Tile{firstStepView(inPuzzleBox(picture, n), n, coverRgbOf(t.code.toStdString()), open),
                              {QStringLiteral("%1").arg(i)}};
            memory << Tile{drawWordPicture(w.picture, PictureSize::Memory, font, grounds[i]),
                           {QStringLiteral("%1a").arg(i)}};
        }
        for (int s = 0; s < t.sentences.size(); ++s) {
            const Sentence &st = t.sentences[s];
            sentences << Tile{drawRecipe(st.picture, PictureSize::Sentence, font),
                              {QStringLiteral("2%1  %2").arg(s).arg(st.statement), st.question}};
        }
        // Word pictures wider than 200 pixels go four to a row, others five.
        const int wordColumns = size.width() > 200 ? 4 : 5;
        const QImage img =
            sheet(QStringLiteral("%1  (%2, %3 words, %4 sentences)")
                      .arg(t.title, t.code)
                      .arg(t.words.size())
                      .arg(t.sentences.size()),
                  drawRecipe(t.menu, PictureSize::Menu, font),
                  {{QStringLiteral("Words"), {words, wordColumns}},
                   {QStringLiteral("Puzzle: all that its pieces ever uncover"), {puzzle, wordColumns}},
                   {QStringLiteral("Puzzle: a first step (pieces as rectangles)"), {firstStep, wordColumns}},
                   {QStringLiteral("Memory"), {memory, 5}},
                   {QStringLiteral("Sentences"), {sentences, 3}}});
        // A failed save ends the run at once: later topics and general.png are not written, and
        // the pages already saved are returned.
        if (!save(img, t.code + QStringLiteral(".png")))
            return written;
    }

    QList<Tile> scenes, fixed;
    for (const Scene &s : sources.scenes)
        scenes << Tile{drawScene(s, font).scaled(464, 333, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                       {QStringLiteral("Scene%1.bmp").arg(s.number)}};
    fixed << Tile{drawFoundTile(), {QStringLiteral("blue.jpg")}}
          << Tile{drawStucco(), {QStringLiteral("santa fe stucco.bmp")}};
    // Both buttons are drawn side by side on one white tile, so they share a cell with the other
    // fixed pictures.
    QImage buttons(185, 139, QImage::Format_RGB32);
    buttons.fill(Qt::white);
    {
        QPainter p(&buttons);
        p.drawImage(40, 50, drawStartButton());
        p.drawImage(105, 50, drawPauseButton());
    }
    fixed << Tile{buttons, {QStringLiteral("start.jpg, pause.jpg")}};
    // The result of this save is not checked: the list is returned either way, with error set if
    // it failed.
    save(sheet(QStringLiteral("Scenes and fixed pictures"), {},
               {{QStringLiteral("Scenes (half size)"), {scenes, 2}}, {QStringLiteral("Fixed pictures"), {fixed, 3}}}),
         QStringLiteral("general.png"));
    return written;
}

} // namespace lirabel::content
