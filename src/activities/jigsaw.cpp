#include "activities/jigsaw.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/desktop.h"

namespace lirabel {

namespace {

// The cut of the 250 x 180 pixel picture, as corners in pixels. The grid is not
// regular: each corner sits where the four rectangles around it allow, and where
// pieces 1 and 6 cannot meet (their rectangles do not touch) the corner splits in
// two, 12a and 12b, with a short straight cut between pieces 2 and 5.
enum Node { TL, TR, BL, BR, T1, T2, T3, L1, C11, C12a, C12b, C13, R1, L2, C21, C22, C23, R2, B1, B2, B3, NodeCount };
constexpr double NodeXY[NodeCount][2] = {
    {0, 0},    {250, 0},   {0, 180},   {250, 180}, {58, 0},   {132, 0},   {176, 0},
    {0, 50},   {58, 50},   {123, 52},  {123, 64},  {180, 60}, {250, 52},  {0, 126},
    {65, 120}, {115, 116}, {180, 116}, {250, 110}, {70, 180}, {116, 180}, {180, 180},
};

// The corners of each piece, clockwise on the screen.
const std::vector<Node> PieceNodes[PiecesPerBox] = {
    {TL, T1, C11, L1},  {T1, T2, C12a, C11},         {T2, T3, C13, C12b, C12a}, {T3, TR, R1, C13},
    {L1, C11, C21, L2}, {C11, C12a, C12b, C22, C21}, {C12b, C13, C23, C22},     {C13, R1, R2, C23},
    {L2, C21, B1, BL},  {C21, C22, B2, B1},          {C22, C23, B3, B2},        {C23, R2, BR, B3},
};

// The inner cuts that carry a tab: which piece the tab belongs to and how far it
// reaches into its neighbour, chosen so that every piece stays inside its
// rectangle. The other cuts are straight.
struct Cut {
    Node a, b;
    int owner;
    double depth;
};
constexpr Cut Cuts[] = {
    {T1, C11, 0, 9},   {T2, C12a, 1, 11}, {T3, C13, 3, 10},   {L1, C11, 0, 8},  {C11, C12a, 5, 7}, {C12b, C13, 2, 11},
    {C13, R1, 7, 9},   {C11, C21, 5, 12}, {C12b, C22, 6, 12}, {C13, C23, 6, 6}, {L2, C21, 4, 8},   {C21, C22, 9, 10},
    {C22, C23, 6, 12}, {C23, R2, 11, 10}, {C21, B1, 8, 9},    {C22, B2, 9, 7},  {C23, B3, 11, 11},
};

QPointF nodePoint(Node n) {
    return {NodeXY[n][0], NodeXY[n][1]};
}

QPointF centreOf(int piece) {
    QPointF c;
    for (Node n : PieceNodes[piece])
        c += nodePoint(n);
    return c / static_cast<double>(PieceNodes[piece].size());
}

// The cut from a to b as points, a and b included: a straight line, or a line with
// a round knob on a narrower neck in its middle, pointing away from the owner.
QList<QPointF> cutPoints(Node a, Node b) {
    const QPointF p = nodePoint(a), q = nodePoint(b);
    const Cut *cut = nullptr;
    bool reversed = false;
    for (const Cut &c : Cuts) {
        if (c.a == a && c.b == b)
            cut = &c;
        else if (c.a == b && c.b == a) {
            cut = &c;
            reversed = true;
        }
    }
    if (!cut)
        return {p, q};
    // Built from the cut's own start, so that both pieces get the very same points.
    const QPointF s = nodePoint(cut->a), e = nodePoint(cut->b);
    const QPointF d = e - s;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    QPointF n(-u.y(), u.x());
    const QPointF mid = (s + e) / 2;
    const QPointF toOwner = centreOf(cut->owner) - mid;
    if (n.x() * toOwner.x() + n.y() * toOwner.y() > 0)
        n = -n;
    const double r = cut->depth * 0.48;
    const double neck = r * 0.55;
    const double centre = cut->depth - r;
    const double alpha = std::acos(neck / r);
    auto at = [&](double along, double out) { return s + u * along + n * out; };
    QList<QPointF> pts{s, at(length / 2 - neck, 0)};
    constexpr int Steps = 24;
    const double from = std::numbers::pi + alpha, sweep = std::numbers::pi + 2 * alpha;
    for (int i = 0; i <= Steps; ++i) {
        const double t = from - sweep * i / Steps;
        pts.append(at(length / 2 + r * std::cos(t), centre + r * std::sin(t)));
    }
    pts.append(at(length / 2 + neck, 0));
    pts.append(e);
    if (reversed)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

QRect pieceRectPx(int j) {
    const QRect t = pieceRectTwips(j);
    return twipsRect(t.x(), t.y(), t.width(), t.height());
}

QImage pieceImage(int j) {
    const QRect r = pieceRectPx(j);
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QRect pieceRectTwips(int j) {
    const auto &r = PieceRects[std::clamp(j, 0, PiecesPerBox - 1)];
    return {r[0], r[1], r[2], r[3]};
}

QPolygonF pieceOutline(int j) {
    const auto &nodes = PieceNodes[std::clamp(j, 0, PiecesPerBox - 1)];
    QPolygonF poly;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const QList<QPointF> pts = cutPoints(nodes[i], nodes[(i + 1) % nodes.size()]);
        poly.append(pts.mid(0, pts.size() - 1)); // the end is the next cut's start
    }
    return poly;
}

QPixmap coverPicture(int j, unsigned rgb) {
    QImage image = pieceImage(j);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(rgb));
    p.drawPolygon(pieceOutline(j).translated(-pieceRectPx(j).topLeft()));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap outlinePicture(int j) {
    QImage image = pieceImage(j);
    // Held one pixel inside, or the edges along the picture's right and bottom
    // would fall just outside the image.
    QPolygonF poly = pieceOutline(j).translated(-pieceRectPx(j).topLeft());
    for (QPointF &pt : poly)
        pt = {std::clamp(pt.x(), 0.0, image.width() - 1.0), std::clamp(pt.y(), 0.0, image.height() - 1.0)};
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poly);
    p.end();
    return QPixmap::fromImage(image);
}

int startingPieces(int setting) {
    return std::clamp(setting, 1, 6);
}

} // namespace lirabel
