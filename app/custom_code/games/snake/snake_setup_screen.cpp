// The set-up screen: the three learning modes, the two difficulties and the
// start, in one column (or two side by side when wide) that scrolls when
// taller than the window; the block below the title is kept as one picture
// while no choice changes.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quillon {

using namespace snake_draw;

namespace {

// One row of kModes. The texts are plain UTF-16 literals, so that the whole table can be
// constexpr; they become QStrings when painted.
struct ModeChoice {
    const char16_t *glyph, *title, *subEn, *subZh;
    QRgb colour;
};
// The order of the rows matters: paintModeTile casts the row's index straight to SnakeGameMode, so
// a row moved here would show another mode's selection. A fourth mode also needs the loops over
// three tiles and the height in setupLayout changed.
constexpr std::array<ModeChoice, 3> kModes{
    {{u"汉", u"组词模式", u"Eat characters to form words", u"吃字组词，完成词语", 0xFF2DD4BF},
     {u"拼", u"拼音配对", u"Match characters with pinyin", u"将汉字与拼音配对", 0xFFA78BFA},
     {u"词", u"词语配对", u"Connect related word pairs", u"连接相关词语组合", 0xFF60A5FA}}};
// One row of kDifficulties. Unlike a mode's title, the title here comes in both languages.
struct DifficultyChoice {
    const char16_t *emoji, *titleEn, *titleZh, *subEn, *subZh;
    QRgb colour;
};
// Easy has to stay first, since paintDifficultyCard takes index 0 as easy when it asks for the
// card's selection share.
constexpr std::array<DifficultyChoice, 2> kDifficulties{
    {{u"🟢", u"Easy", u"简单", u"Hints visible", u"显示提示", 0xFF2DD4BF},
     {u"🔴", u"Hard", u"困难", u"No hints", u"不显示提示", 0xFFF97316}}};

}  // namespace

// Places each part in the control's coordinates with the scroll offset already applied, so
// painting can use the rectangles as they are. Title and back arrow stay put, and everything from
// y0 down moves with scroll_.
SnakeGameControl::Layout SnakeGameControl::setupLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::setup;
    l.board = playLayout(size, landscapePhoneNow()).board;
    const double W = size.width(), H = size.height();
    l.wide = W > H;
    // Size goes by the shorter side: 1024 x 768 is large, while 800 x 360 is wide but not large
    // and so compact.
    l.large = std::min(W, H) >= 600;
    l.compact = l.wide && !l.large;
    l.back = QRectF(16, 14, 40, 40);
    l.title = QRectF(64, 12, std::max(0.0, W - 128), 44);
    const double most = l.wide && l.large ? 980 : l.wide ? 900 : 500;
    // The column keeps 16 at each side until it reaches its cap, then is centred. The outer max
    // keeps a window narrower than 32 from giving a negative width.
    const double cw = std::max(0.0, std::min(W - 32, most)), cx = (W - cw) / 2;
    const double top = 92;
    // The window starts 6 above the unscrolled content, so that the boxes' top edges are not cut
    // by the clip.
    l.scroll = QRectF(0, top - 6, W, std::max(0.0, H - top + 6));
    const double y0 = top - scroll_;
    const double pad = 14, head = 30;
    const double tileH = l.compact ? 56 : 72, cardH = l.compact ? 84 : 108, startH = l.compact ? 48 : 56;
    // Padding, heading, tiles with two gaps of 10, padding: 14 + 30 + 3 * 72 + 20 + 14 = 294, or
    // 246 when compact. The 30 for the heading is repeated in paintSetup and has to match it.
    const double modeH = pad + head + 3 * tileH + 2 * 10 + pad, diffH = pad + head + cardH + pad;
    double bottom = 0;
    if (l.wide) {
        // The gap of 16 comes off first, then the rest is split 11 to 9. At a width of 800, cw is
        // 768, lw 413.6 and rw 338.4, and the right column ends at 784, 16 from the edge.
        const double lw = (cw - 16) * 11 / 20, rw = (cw - 16) * 9 / 20, rx = cx + lw + 16;
        l.modeBox = QRectF(cx, y0, lw, modeH);
        l.bigSnake = QRectF(rx, y0, rw, l.compact ? 42 : 80);
        l.difficultyBox = QRectF(rx, l.bigSnake.bottom() + 10, rw, diffH);
        l.start = QRectF(rx, l.difficultyBox.bottom() + 14, rw, startH);
        // Either column may be the taller one. Compact, the right one ends at 42 + 10 + 142 + 14 +
        // 48 = 256 against 246 for the modes.
        bottom = std::max(l.modeBox.bottom(), l.start.bottom());
    } else {
        l.modeBox = QRectF(cx, y0, cw, modeH);
        l.difficultyBox = QRectF(cx, l.modeBox.bottom() + 16, cw, diffH);
        l.start = QRectF(cx, l.difficultyBox.bottom() + 16, cw, startH);
        bottom = l.start.bottom();
    }
    l.content = QRectF(cx, y0, cw, bottom - y0);
    // Subtracting y0 takes the scroll offset out again, so the height stays the same while
    // scrolling. The 6 is the window's start above the content and the 16 is free space below the
    // start button.
    l.contentHeight = bottom - y0 + 6 + 16;
    for (int i = 0; i < 3; ++i)
        l.modeTiles[size_t(i)] = QRectF(l.modeBox.left() + pad, l.modeBox.top() + pad + head + i * (tileH + 10),
                                        l.modeBox.width() - 2 * pad, tileH);
    const double cardW = (l.difficultyBox.width() - 2 * pad - 12) / 2;
    for (int i = 0; i < 2; ++i)
        l.difficultyCards[size_t(i)] =
            QRectF(l.difficultyBox.left() + pad + i * (cardW + 12), l.difficultyBox.top() + pad + head, cardW, cardH);
    return l;
}

// Title, hint and arrow are painted directly on each call; the boxes, the snake and the start
// button go through panels_, which draws them anew when the key differs.
void SnakeGameControl::paintSetup(QPainter& p, const Layout& l) {
    const bool zh = localizationsAt(this).languageIndex() == 1;
    paintBackArrow(p, l.back);
    label(p, l.title, u8("🐍 ") + gameTitleAt(this, QStringLiteral("snake")), l.large ? 26 : 22, true, Qt::white);
    label(p, QRectF(16, 58, std::max(0.0, width() - 32.0), 22),
          text(u"Choose learning mode and difficulty.", u"选择学习模式和难度。"), 14, false,
          QColor(255, 255, 255, 190));
    // The content block, drawn once per look and copied while nothing changes.
    const QString key = QStringList{num(width()),
                                    num(height()),
                                    num(zh),
                                    num(int(rules_->mode())),
                                    num(rules_->easy()),
                                    QString::number(modeShare(SnakeGameMode::buildCi)),
                                    QString::number(modeShare(SnakeGameMode::pinyinMatch)),
                                    QString::number(modeShare(SnakeGameMode::wordPairing)),
                                    QString::number(difficultyShare(true)),
                                    QString::number(difficultyShare(false)),
                                    QString::number(scroll_)}
                            .join(u';');
    p.save();
    // Scrolled content must not run over the title, so the block is clipped to its window; the
    // save and restore around it keep the clip from later painting.
    p.setClipRect(l.scroll);
    panels_.draw(p, kScreenPanel, around(l.scroll, 0), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        const double head = 30;
        for (const auto& [box, title] : {std::pair{l.modeBox, text(u"Learning Mode", u"学习模式")},
                                         std::pair{l.difficultyBox, text(u"Difficulty", u"难度")}}) {
            fillRounded(q, box, 18, QColor(255, 255, 255, 14), QColor(255, 255, 255, 40), 1);
            label(q, QRectF(box.left() + 16, box.top() + 12, box.width() - 32, head - 4), title, 16, true, Qt::white,
                  Qt::AlignLeft | Qt::AlignVCenter);
        }
        for (int i = 0; i < 3; ++i) paintModeTile(q, l.modeTiles[size_t(i)], i, l.compact);
        for (int i = 0; i < 2; ++i) paintDifficultyCard(q, l.difficultyCards[size_t(i)], i, l.compact);
        if (!l.bigSnake.isEmpty()) label(q, l.bigSnake, u8("🐍"), l.compact ? 34 : 60, false, Qt::white);
        fillRounded(q, l.start, 16, kGreen);
        const QString start = text(u"Start Adventure", u"开始闯关");
        q.setFont(gameFont(l.compact ? 16 : 18, true));
        // The added 0.0 makes both arguments of std::min doubles. With the text held to the width
        // less 60, icon, gap and text together leave at least 16 free at each side.
        const double tw = std::min(q.fontMetrics().horizontalAdvance(start) + 0.0, l.start.width() - 60);
        // Icon and text are centred as one group: 20 for the icon and 8 for the gap make the 28. A
        // text 120 wide starts the group 74 left of the centre.
        const double x0 = l.start.center().x() - (tw + 28) / 2;
        paintIcon(q, Icon::play, QRectF(x0, l.start.center().y() - 10, 20, 20), Qt::white);
        label(q, QRectF(x0 + 28, l.start.top(), tw + 2, l.start.height()), start, l.compact ? 16 : 18, true, Qt::white,
              Qt::AlignLeft | Qt::AlignVCenter);
    });
    p.restore();
}

// The share t runs from unselected at 0 to selected at 1 and drives fill, border colour, border
// width (1 to 3) and the check mark together, so they fade as one.
void SnakeGameControl::paintModeTile(QPainter& p, const QRectF& r, int index, bool compact) {
    const ModeChoice& m = kModes[size_t(index)];
    const QColor colour = QColor::fromRgba(m.colour);
    const double t = modeShare(SnakeGameMode(index));
    const double border = 1 + 2 * t;
    fillRounded(p, r, 14, blend(kCard, withAlpha(colour, 70), t), blend(kCardBorder, colour, t), border);
    const double g = r.height() - 16;
    const QRectF glyph(r.left() + 10, r.top() + 8, g, g);
    fillRounded(p, glyph, 10, withAlpha(colour, 190));
    label(p, glyph, QString::fromUtf16(m.glyph), g * 0.55, true, Qt::white);
    // The text stops 40 short of the right edge whether or not the tile is selected, so the check
    // mark, which begins 34 from it, never covers a title.
    const double tx = glyph.right() + 12, tw = std::max(0.0, r.right() - 40 - tx);
    // The titles stay Chinese in both languages.
    label(p, QRectF(tx, r.top() + 8, tw, g * 0.52), QString::fromUtf16(m.title), compact ? 16 : 18, true, Qt::white,
          Qt::AlignLeft | Qt::AlignVCenter);
    label(p, QRectF(tx, r.top() + 8 + g * 0.52, tw, g * 0.48), text(m.subEn, m.subZh), compact ? 12 : 13, false,
          QColor(255, 255, 255, 180), Qt::AlignLeft | Qt::AlignVCenter);
    if (t > 0) {
        // Opacity, pen and brush are changed for the check mark alone; without the restore the
        // next tile would be painted with them.
        p.save();
        p.setOpacity(t);
        const QRectF check(r.right() - 34, r.center().y() - 12, 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(check);
        paintIcon(p, Icon::check, check.adjusted(5, 5, -5, -5), Qt::white);
        p.restore();
    }
}

// Fades with its share as a mode tile does, but without a check mark. The rows are parts of the
// height that follow on each other: 0.08 + 0.36 = 0.44, then 0.70, then 0.92, so they keep their
// proportions at both card heights.
void SnakeGameControl::paintDifficultyCard(QPainter& p, const QRectF& r, int index, bool compact) {
    const DifficultyChoice& d = kDifficulties[size_t(index)];
    const QColor colour = QColor::fromRgba(d.colour);
    const double t = difficultyShare(index == 0);
    fillRounded(p, r, 14, blend(kCard, withAlpha(colour, 70), t), blend(kCardBorder, colour, t), 1 + 2 * t);
    const double h = r.height();
    label(p, QRectF(r.left(), r.top() + h * 0.08, r.width(), h * 0.36), QString::fromUtf16(d.emoji), compact ? 22 : 28,
          false, Qt::white);
    label(p, QRectF(r.left() + 6, r.top() + h * 0.44, r.width() - 12, h * 0.26), text(d.titleEn, d.titleZh),
          compact ? 15 : 18, true, Qt::white);
    label(p, QRectF(r.left() + 6, r.top() + h * 0.70, r.width() - 12, h * 0.22), text(d.subEn, d.subZh),
          compact ? 11 : 12, false, QColor(255, 255, 255, 180));
}

}  // namespace quillon
