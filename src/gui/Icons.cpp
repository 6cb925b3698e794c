/*
 * Draws each icon kind with QPainter onto a transparent 64-pixel square and caches the result, so
 * each kind is drawn once per run. Every draw function uses the same 64 by 64 coordinates, the
 * shared colour constants and the round outline pen. draw picks the function by kind, and the two
 * chart icons share drawBars with their own heights and colour. locationIcon maps a tree depth to
 * the site, barn, room or pen icon.
 */
#include "gui/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pondra::gui {

namespace {

constexpr int Size = 64;  // drawn large and scaled down by Qt for menus and trees

const QColor Ink(0x37, 0x47, 0x4f);
const QColor Green(0x43, 0xa0, 0x47);
const QColor Red(0xc6, 0x28, 0x28);
const QColor Blue(0x1e, 0x88, 0xe5);
const QColor Amber(0xff, 0xa0, 0x00);
const QColor Brown(0x8d, 0x6e, 0x63);
const QColor Teal(0x00, 0x89, 0x7b);

// Round caps and joins keep thick strokes from showing sharp corners once Qt scales the icon down.
// The default width of 4 becomes 1 pixel at 16 by 16.
QPen outline(const QColor &colour = Ink, qreal width = 4)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawSite(QPainter &p)
{
    p.setPen(outline(Green.darker(130)));
    p.setBrush(Green);
    QPainterPath pin;
    // The pin's point is at the bottom centre (32, 60). The arc runs over the top half of a circle
    // of radius 22 centred at (32, 24), which is where the white hole is drawn.
    pin.moveTo(32, 60);
    pin.cubicTo(14, 38, 10, 30, 10, 24);
    pin.arcTo(10, 2, 44, 44, 180, -180);
    pin.cubicTo(54, 30, 50, 38, 32, 60);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 24), 8, 8);
}

void drawBarn(QPainter &p)
{
    p.setPen(outline(Red.darker(140)));
    p.setBrush(Red);
    // A pentagon with the roof peak at (32, 6) and the walls down to y = 58.
    p.drawPolygon(QPolygonF({{6, 28}, {32, 6}, {58, 28}, {58, 58}, {6, 58}}));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(22, 36, 20, 22));
    // The two diagonals across the door rectangle draw its cross.
    p.drawLine(QPointF(22, 36), QPointF(42, 58));
    p.drawLine(QPointF(42, 36), QPointF(22, 58));
}

void drawRoom(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(Amber.lighter(150));
    p.drawRect(QRectF(8, 8, 48, 48));
    p.setBrush(Brown);
    p.drawRect(QRectF(24, 24, 16, 32));
    p.setBrush(Ink);
    p.drawEllipse(QPointF(36, 41), 2, 2);
}

void drawPen(QPainter &p)
{
    p.setPen(outline(Brown.darker(140), 3));
    p.setBrush(Brown.lighter(130));
    // Three boards 16 wide, starting at x 8, 24 and 40, cover 8 to 56 with a pointed top each. The
    // two rails drawn next lie over them.
    for (int x : {8, 24, 40}) {
        p.drawPolygon(QPolygonF({{qreal(x), 18}, {qreal(x) + 8, 10}, {qreal(x) + 16, 18}, {qreal(x) + 16, 58}, {qreal(x), 58}}));
    }
    p.drawRect(QRectF(4, 26, 56, 8));
    p.drawRect(QRectF(4, 42, 56, 8));
}

void drawScale(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(6, 40, 52, 16), 4, 4);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(14, 8, 36, 26), 4, 4);
    p.setPen(outline(Blue, 4));
    p.drawLine(QPointF(32, 28), QPointF(42, 16));
}

void drawBars(QPainter &p, const QList<qreal> &heights, const QColor &colour)
{
    p.setPen(outline());
    p.drawLine(QPointF(6, 58), QPointF(58, 58));
    p.setBrush(colour);
    // The bars share 48 pixels from x = 8, each leaving a 3-pixel gap. Six bars give a width of 8
    // and bars 5 wide. Heights rise from the base line at y = 58.
    const qreal width = 48.0 / heights.size();
    for (int i = 0; i < heights.size(); ++i)
        p.drawRect(QRectF(8 + i * width, 58 - heights[i], width - 3, heights[i]));
}

void drawTransfer(QPainter &p)
{
    p.setPen(outline(Teal, 6));
    p.drawLine(QPointF(10, 22), QPointF(50, 22));
    p.drawPolyline(QPolygonF({{40, 12}, {52, 22}, {40, 32}}));
    p.setPen(outline(Blue, 6));
    p.drawLine(QPointF(54, 44), QPointF(14, 44));
    p.drawPolyline(QPolygonF({{24, 34}, {12, 44}, {24, 54}}));
}

void drawGrowth(QPainter &p)
{
    p.setPen(outline());
    p.drawPolyline(QPolygonF({{6, 6}, {6, 58}, {58, 58}}));
    p.setPen(outline(Green, 5));
    p.drawLine(QPointF(12, 50), QPointF(56, 12));
    p.setPen(outline(Blue, 3));
    p.setBrush(Blue);
    // Four points scattered around the green trend line.
    for (const QPointF pt : {QPointF(16, 44), QPointF(26, 40), QPointF(36, 28), QPointF(46, 24)})
        p.drawEllipse(pt, 3, 3);
}

void drawMarket(QPainter &p)
{
    p.setPen(outline(Ink, 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 10, 48, 46), 4, 4);
    p.setBrush(Red);
    p.drawRect(QRectF(8, 10, 48, 10));
    p.setPen(outline(Green, 6));
    p.drawPolyline(QPolygonF({{18, 36}, {28, 46}, {46, 26}}));
}

void drawPhaseFeed(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(Amber);
    p.drawPolygon(QPolygonF({{6, 58}, {6, 44}, {22, 44}, {22, 30}, {38, 30}, {38, 16}, {58, 16}, {58, 58}}));
}

void drawProperties(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(Blue.lighter(140));
    p.drawRoundedRect(QRectF(8, 6, 48, 52), 4, 4);
    p.setPen(outline(Ink, 3));
    for (int y : {20, 32, 44}) {
        p.drawLine(QPointF(16, y), QPointF(48, y));
        p.setBrush(Qt::white);
        // The middle knob sits at x 38 and the other two at x 24.
        p.drawEllipse(QPointF(y == 32 ? 38 : 24, y), 4, 4);
    }
}

void drawNotes(QPainter &p)
{
    p.setPen(outline(Ink, 3));
    p.setBrush(QColor(0xff, 0xf5, 0x9d));
    p.drawPolygon(QPolygonF({{10, 6}, {44, 6}, {54, 16}, {54, 58}, {10, 58}}));
    for (int y : {22, 32, 42})
        p.drawLine(QPointF(18, y), QPointF(46, y));
}

void drawProgram(QPainter &p)
{
    p.setPen(outline(Teal.darker(130), 3));
    p.setBrush(Teal);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    p.setPen(outline(Qt::white, 5));
    // NoBrush keeps the open polyline from being filled.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(14, 46), QPointF(50, 46));
    p.drawPolyline(QPolygonF({{20, 40}, {32, 18}, {44, 40}}));
}

QIcon draw(IconKind kind)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A kind missing from this switch would give a blank transparent icon.
    switch (kind) {
    case IconKind::Site: drawSite(p); break;
    case IconKind::Barn: drawBarn(p); break;
    case IconKind::Room: drawRoom(p); break;
    case IconKind::Pen: drawPen(p); break;
    case IconKind::Scale: drawScale(p); break;
    case IconKind::Transfer: drawTransfer(p); break;
    case IconKind::Distribution: drawBars(p, {8, 20, 40, 48, 34, 14}, Blue); break;
    case IconKind::Growth: drawGrowth(p); break;
    case IconKind::DailySummary: drawBars(p, {30, 44, 22, 36}, Green); break;
    case IconKind::MarketPredictor: drawMarket(p); break;
    case IconKind::PhaseFeed: drawPhaseFeed(p); break;
    case IconKind::Properties: drawProperties(p); break;
    case IconKind::Notes: drawNotes(p); break;
    case IconKind::Program: drawProgram(p); break;
    }
    return QIcon(pixmap);
}

} // namespace

QIcon icon(IconKind kind)
{
    // The cache is keyed by the enum's int value and filled on first request. Later calls return
    // the stored icon.
    static QHash<int, QIcon> cache;
    auto found = cache.find(int(kind));
    if (found == cache.end())
        found = cache.insert(int(kind), draw(kind));
    return *found;
}

QIcon locationIcon(int level)
{
    static const IconKind byLevel[] = {IconKind::Site, IconKind::Barn, IconKind::Room, IconKind::Pen};
    // The depth is clamped to 0..3. Anything deeper than a pen shows the pen icon, and a negative
    // depth shows the site icon.
    return icon(byLevel[qBound(0, level, 3)]);
}

} // namespace pondra::gui
