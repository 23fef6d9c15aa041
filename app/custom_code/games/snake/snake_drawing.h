#pragma once
// What every snake screen draws with: the screens' colours, the slots of the
// parts kept as pictures (SnakeGameControl's PanelCache), one-line and
// wrapped labels, rounded cards, chips, the line icons and the keys that
// tell a kept picture from a stale one.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillon::snake_draw {

inline const QColor kAmber{0xFFFBBF24};
inline const QColor kViolet{0xFFA78BFA};
inline const QColor kRed{0xFFF43F5E};
inline const QColor kGreen{0xFF22C55E};
inline const QColor kPadGreen{0xFF4ADE80};
inline const QColor kGrey{0xFF9CA3AF};
inline const QColor kLightGrey{0xFFD1D5DB};
inline const QColor kFaint{255, 255, 255, 150};
inline const QColor kCard{255, 255, 255, 20};
inline const QColor kCardBorder{255, 255, 255, 50};

// The screens' parts kept as pictures (see PanelCache); the set-up, level-up
// and game-over screens share one slot, as only one of them shows at a time.
enum PanelSlot : int {
    kHeaderPanel,
    kLeftRailPanel,
    kRightRailPanel,
    kSpeedPanel,
    kFlashPanel,
    kPausePanel,
    kScreenPanel,
    kBandPanel
};

QString u8(const char* s);
QString num(qint64 n);
// A leaderboard row's mark: a medal for the first three places, two spaces for the others.
QString medalOf(int index);

// a moved towards b by t, held within 0 to 1.
QColor blend(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor c, int alpha);

void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border = QColor(),
                 double borderWidth = 0);
// One line, cut with "…" to its box.
void label(QPainter& p, const QRectF& r, const QString& text, double px, bool bold, const QColor& colour,
           int flags = Qt::AlignCenter);
// Up to maxLines lines wrapped within the box's width, the last one cut with
// "…", centred in the box; answers the height used (painting nothing without a painter).
double wrapped(QPainter* p, const QRectF& r, const QString& text, const QFont& font, const QColor& colour,
               int maxLines);

enum class Icon { pause, play, replay, grid, home, next, chart, stop, close, check, up, down, left, right };
void paintIcon(QPainter& p, Icon icon, const QRectF& r, const QColor& colour);
// A round faint button around an icon.
void paintRoundButton(QPainter& p, const QRectF& r, Icon icon);

// A chip: its text on a rounded tint; chipWidth answers its width for a text at px.
double chipWidth(const QString& text, double px, double most = 1e9);
void paintChip(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& colour, const QColor& tint);
// prefix + name + suffix within width: only the name is cut with "…", so a score after it always shows.
QString fitName(const QString& prefix, const QString& name, const QString& suffix, double px, bool bold, double width);

// The pixels a part covers, with a margin for its antialiased edges.
QRect around(const QRectF& r, int margin = 3);
QString rectKey(const QRectF& r);
QRectF centredBox(const QRectF& r, double w, double h);

}  // namespace quillon::snake_draw
