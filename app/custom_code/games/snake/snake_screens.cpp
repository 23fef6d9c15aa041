// SnakeGameControl's screens: their layouts, the texts they show and their
// painting. The play screen's parts that change only now and then (the
// header, the rails, the speed line, the flash, the pause overlay) are kept
// as pictures in a PanelCache; the sparkles and labels are laid out once in a
// TextLayoutCache; the backdrop is drawn once per size and palette.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"
#include "app/loomwork/theme/colour_mix.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr double kRail = 112;
constexpr double kHeader = 110;
constexpr double kBand = 90;
constexpr double kPi = 3.141592653589793;
const QColor kAmber(0xFFFBBF24);
const QColor kViolet(0xFFA78BFA);
const QColor kRed(0xFFF43F5E);
const QColor kGreen(0xFF22C55E);
const QColor kPadGreen(0xFF4ADE80);
const QColor kGrey(0xFF9CA3AF);
const QColor kLightGrey(0xFFD1D5DB);
const QColor kFaint(255, 255, 255, 150);
const QColor kCard(255, 255, 255, 20);
const QColor kCardBorder(255, 255, 255, 50);

// The play screen's parts kept as pictures (see PanelCache).
enum PanelSlot : int { kHeaderPanel, kLeftRailPanel, kRightRailPanel, kSpeedPanel, kFlashPanel, kPausePanel, kScreenPanel, kBandPanel };

QString u8(const char* s) { return QString::fromUtf8(s); }
QString num(qint64 n) { return QString::number(n); }
// A leaderboard row's mark: a medal for the first three places, two spaces for the others.
QString medalOf(int index) { return index == 0 ? u8("🥇") : index == 1 ? u8("🥈") : index == 2 ? u8("🥉") : QStringLiteral("  "); }

struct ModeChoice {
    const char16_t *glyph, *title, *subEn, *subZh;
    QRgb colour;
};
constexpr std::array<ModeChoice, 3> kModes{{{u"汉", u"组词模式", u"Eat characters to form words", u"吃字组词，完成词语", 0xFF2DD4BF},
                                            {u"拼", u"拼音配对", u"Match characters with pinyin", u"将汉字与拼音配对", 0xFFA78BFA},
                                            {u"词", u"词语配对", u"Connect related word pairs", u"连接相关词语组合", 0xFF60A5FA}}};
struct DifficultyChoice {
    const char16_t *emoji, *titleEn, *titleZh, *subEn, *subZh;
    QRgb colour;
};
constexpr std::array<DifficultyChoice, 2> kDifficulties{
    {{u"🟢", u"Easy", u"简单", u"Hints visible", u"显示提示", 0xFF2DD4BF},
     {u"🔴", u"Hard", u"困难", u"No hints", u"不显示提示", 0xFFF97316}}};

QColor blend(const QColor& a, const QColor& b, double t) { return mixColours(a, b, std::clamp(t, 0.0, 1.0)); }

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border = QColor(),
                 double borderWidth = 0) {
    p.save();
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    const double h = borderWidth / 2;
    p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
    p.restore();
}

// One line, cut with "…" to its box.
void label(QPainter& p, const QRectF& r, const QString& text, double px, bool bold, const QColor& colour,
           int flags = Qt::AlignCenter) {
    p.setFont(gameFont(px, bold));
    p.setPen(colour);
    drawFittedText(p, r, text, flags | Qt::TextSingleLine);
}

// Up to maxLines lines wrapped within the box's width, the last one cut with
// "…", centred in the box; answers the height used.
double wrapped(QPainter* p, const QRectF& r, const QString& text, const QFont& font, const QColor& colour, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF m(font);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, r.width()));
        QString part = text.mid(line.textStart(), line.textLength());
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            part = m.elidedText(text.mid(line.textStart()), Qt::ElideRight, r.width());
        lines.append(part.trimmed());
    }
    layout.endLayout();
    const double h = lines.size() * m.height();
    if (p) {
        p->setFont(font);
        p->setPen(colour);
        double y = r.top() + std::max(0.0, (r.height() - h) / 2);
        for (const QString& line : lines) {
            p->drawText(QRectF(r.left(), y, r.width(), m.height()), Qt::AlignCenter | Qt::TextSingleLine,
                        m.elidedText(line, Qt::ElideRight, r.width()));
            y += m.height();
        }
    }
    return h;
}

enum class Icon { pause, play, replay, grid, home, next, chart, stop, close, check, up, down, left, right };

void paintIcon(QPainter& p, Icon icon, const QRectF& r, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double s = std::min(r.width(), r.height()) / 2;
    QPen pen(colour, std::max(2.0, s / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill) {
        QPolygonF g;
        for (const QPointF& q : pts) g << c + q * s;
        if (fill) {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            p.drawPolygon(g);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPolyline(g);
        }
    };
    switch (icon) {
    case Icon::pause:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - 0.6 * s, c.y() - 0.7 * s, 0.4 * s, 1.4 * s), 1.5, 1.5);
        p.drawRoundedRect(QRectF(c.x() + 0.2 * s, c.y() - 0.7 * s, 0.4 * s, 1.4 * s), 1.5, 1.5);
        break;
    case Icon::play: poly({{-0.5, -0.75}, {0.75, 0}, {-0.5, 0.75}}, true); break;
    case Icon::replay:
        p.drawArc(QRectF(c.x() - 0.7 * s, c.y() - 0.7 * s, 1.4 * s, 1.4 * s), 100 * 16, 290 * 16);
        poly({{-0.45, -0.95}, {-0.05, -0.68}, {-0.45, -0.35}}, true);
        break;
    case Icon::grid:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const double dx : {-0.75, 0.1})
            for (const double dy : {-0.75, 0.1}) p.drawRoundedRect(QRectF(c.x() + dx * s, c.y() + dy * s, 0.65 * s, 0.65 * s), 2, 2);
        break;
    case Icon::home:
        poly({{-0.8, 0}, {0, -0.75}, {0.8, 0}}, false);
        poly({{-0.55, -0.15}, {-0.55, 0.75}, {0.55, 0.75}, {0.55, -0.15}}, false);
        break;
    case Icon::next:
        poly({{-0.7, -0.7}, {0.35, 0}, {-0.7, 0.7}}, true);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(c.x() + 0.45 * s, c.y() - 0.7 * s, 0.28 * s, 1.4 * s));
        break;
    case Icon::chart:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(c.x() - 0.75 * s, c.y() - 0.1 * s, 0.38 * s, 0.85 * s));
        p.drawRect(QRectF(c.x() - 0.19 * s, c.y() - 0.75 * s, 0.38 * s, 1.5 * s));
        p.drawRect(QRectF(c.x() + 0.37 * s, c.y() - 0.4 * s, 0.38 * s, 1.15 * s));
        break;
    case Icon::stop:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - 0.6 * s, c.y() - 0.6 * s, 1.2 * s, 1.2 * s), 3, 3);
        break;
    case Icon::close:
        p.drawLine(c + QPointF(-0.55, -0.55) * s, c + QPointF(0.55, 0.55) * s);
        p.drawLine(c + QPointF(0.55, -0.55) * s, c + QPointF(-0.55, 0.55) * s);
        break;
    case Icon::check: poly({{-0.6, 0.05}, {-0.15, 0.5}, {0.65, -0.45}}, false); break;
    case Icon::up: poly({{-0.55, 0.3}, {0, -0.3}, {0.55, 0.3}}, false); break;
    case Icon::down: poly({{-0.55, -0.3}, {0, 0.3}, {0.55, -0.3}}, false); break;
    case Icon::left: poly({{0.3, -0.55}, {-0.3, 0}, {0.3, 0.55}}, false); break;
    case Icon::right: poly({{-0.3, -0.55}, {0.3, 0}, {-0.3, 0.55}}, false); break;
    }
    p.restore();
}

// A round faint button around an icon.
void paintRoundButton(QPainter& p, const QRectF& r, Icon icon) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(r);
    paintIcon(p, icon, r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28), Qt::white);
}

// A chip: its text on a rounded tint; answers its width for a text at px.
double chipWidth(const QString& text, double px, double most = 1e9) {
    return std::min(most, QFontMetricsF(gameFont(px, true)).horizontalAdvance(text) + 22);
}
void paintChip(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& colour, const QColor& tint) {
    fillRounded(p, r, r.height() / 2, tint, withAlpha(colour, 110), 1);
    label(p, r.adjusted(10, 0, -10, 0), text, px, true, colour);
}

// prefix + name + suffix within width: only the name is cut with "…", so a score after it always shows.
QString fitName(const QString& prefix, const QString& name, const QString& suffix, double px, bool bold, double width) {
    const QFontMetricsF m(gameFont(px, bold));
    const double room = width - m.horizontalAdvance(prefix) - m.horizontalAdvance(suffix);
    return prefix + m.elidedText(name, Qt::ElideRight, std::max(0.0, room)) + suffix;
}

QRect around(const QRectF& r, int margin = 3) { return r.toAlignedRect().adjusted(-margin, -margin, margin, margin); }

QString rectKey(const QRectF& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRectF centredBox(const QRectF& r, double w, double h) {
    return QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
}

}  // namespace

// ---------------------------------------------------------------- texts

QString SnakeGameControl::speedText(int level, bool easy) {
    return QString::number(1000.0 / SnakeRules::stepIntervalMs(level, easy), 'f', 1);
}

QString SnakeGameControl::scoreEmoji(int score) {
    return u8(score < 30 ? "📚" : score < 60 ? "💪" : score < 120 ? "🌟" : "🏆");
}

QString SnakeGameControl::encouragementText() const {
    const int s = rules_->score();
    if (s < 30) return text(u"Keep going!", u"继续加油！");
    if (s < 60) return text(u"Nice try!", u"不错哦！");
    if (s < 120) return text(u"Great job!", u"做得很好！");
    return text(u"Amazing!", u"太厉害了！");
}

SnakeGameControl::PlayTexts SnakeGameControl::playTexts() const {
    const SnakeRules& r = *rules_;
    PlayTexts t;
    t.score = u8("⭐") + num(r.score());
    if (r.combo() >= 2) t.combo = u8("🔥") + num(r.combo());
    t.hearts = std::clamp(r.lives(), 0, 5);
    if (r.lives() > 5) t.moreLives = QStringLiteral("+") + num(r.lives() - 5);
    t.level = QStringLiteral("Lv.") + num(r.level());
    if (r.inRoom() && r.timeLeft() > 0) {
        t.time = u8("⏱") + num(qint64(r.timeLeft())) + QStringLiteral("s");
        t.timeRed = r.timeLeft() <= 10;
    }
    t.label = r.targets().label;
    t.pinyin = r.targets().pinyin;
    // "Hard" promises no hints: the hint (in word building the missing character itself) shows on easy only.
    if (r.easy()) t.hint = r.targets().hint;
    t.speed = speedText(r.level(), r.easy());
    return t;
}

QList<SnakeGameControl::RailChip> SnakeGameControl::railChips() const {
    const SnakeRules& r = *rules_;
    QList<RailChip> chips;
    chips.append({text(u"Score", u"得分"), u8("⭐ ") + num(r.score()), kAmber});
    chips.append({text(u"Level", u"等级"), QStringLiteral("Lv.") + num(r.level()), Qt::white});
    chips.append({text(u"Lives", u"生命"), u8("♥ ") + num(r.lives()), kRed});
    if (r.combo() > 1) chips.append({text(u"Combo", u"连击"), u8("🔥 ") + num(r.combo()), kViolet});
    if (r.inRoom() && r.timeLeft() > 0)
        chips.append({text(u"Time", u"时间"), u8("⏱ ") + num(qint64(r.timeLeft())) + QStringLiteral("s"),
                      r.timeLeft() <= 10 ? kRed : kLightGrey});
    chips.append({text(u"Speed", u"速度"), speedText(r.level(), r.easy()) + QStringLiteral("/s"), kFaint});
    return chips;
}

SnakeGameControl::EndTexts SnakeGameControl::endTexts() const {
    const SnakeRules& r = *rules_;
    const bool player = r.inRoom() && !r.isRoomLead();
    EndTexts t;
    if (r.watching()) {
        // A watching lead played nothing: the round's end and the standings, no score or cheer of its own.
        t.emoji = u8("🏁");
        t.cheer = text(u"Round over!", u"本轮结束！");
    } else {
        t.emoji = scoreEmoji(r.score());
        t.cheer = encouragementText();
        t.score = u8("⭐ ") + num(r.score());
    }
    if (!player && !r.watching()) {
        t.figures = QStringLiteral("Lv.") + num(r.level()) + u8("  🔥") + num(r.bestCombo()) + u8("x  ✅") +
                    num(r.correctCount());
        if (reward_) {
            t.reward = u8("🏅 +") + num(reward_->xp) + QStringLiteral(" XP");
            if (reward_->coins > 0) *t.reward += QStringLiteral("  +") + num(reward_->coins) + u8(" 🪙");
            t.banner = reward_->newHighScore;
            const bool zh = localizationsAt(this).languageIndex() == 1;
            // Only ids of our own table show; an unknown one adds nothing.
            for (const QString& id : reward_->newAchievements)
                if (const AchievementDef* def = findAchievement(id))
                    t.achievements.append(def->emoji + QStringLiteral(" ") + (zh ? def->titleZh : def->title));
        }
    }
    if (r.inRoom()) {
        const QList<SnakeLeaderRow>& rows = r.leaderboard();
        for (int i = 0; i < rows.size() && i < 5; ++i) {
            t.rows.append(medalOf(i) + QStringLiteral(" ") + rows[i].nickname + QStringLiteral(": ") + num(rows[i].score));
        }
    }
    if (!r.inRoom())
        t.buttons = {text(u"Again", u"再玩"), text(u"Modes", u"模式"), text(u"Exit", u"退出")};
    else if (r.isRoomLead())
        t.buttons = {text(u"Next", u"下一轮"), text(u"Scores", u"总分"), text(u"End", u"结束")};
    t.waiting = player;
    return t;
}

QString SnakeGameControl::spectatorTime() const {
    return u8("⏱ ") + num(qint64(std::max(0.0, rules_->timeLeft()))) + QStringLiteral("s");
}

QStringList SnakeGameControl::spectatorChips() const {
    QStringList out;
    const QList<SnakeLeaderRow>& rows = rules_->leaderboard();
    for (int i = 0; i < rows.size() && i < 5; ++i)
        out.append(num(i + 1) + QStringLiteral(". ") + rows[i].nickname + QStringLiteral("  ") + num(rows[i].score));
    return out;
}

// ---------------------------------------------------------------- layouts

SnakeGameControl::Layout SnakeGameControl::playLayout(QSizeF size, bool landscapePhone) {
    Layout l;
    l.screen = Screen::playing;
    l.landscapePhone = landscapePhone;
    const double W = size.width(), H = size.height();
    if (landscapePhone) {
        l.cell = std::max(1.0, std::min((W - 2 * kRail - 32) / Snake::kCols, (H - 16) / Snake::kRows));
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 6, kRail, std::max(0.0, H - 14));
        l.rightRail = QRectF(W - 8 - kRail, 6, kRail, std::max(0.0, H - 14));
        const double left = 8 + kRail + 8, right = W - 8 - kRail - 8;
        l.board = QRectF(QPointF(left + (right - left - frame.width()) / 2, 6 + (H - 14 - frame.height()) / 2), frame);
        const double bx = l.header.left() + (kRail - 2 * 36 - 6) / 2;
        l.back = QRectF(bx, l.header.top(), 36, 34);
        l.pause = QRectF(bx + 42, l.header.top(), 36, 34);
        l.pad = QRectF(l.rightRail.center().x() - 45, l.rightRail.bottom() - 59, 90, 59);
        l.padKeys[size_t(SnakeDir::up)] = QRectF(l.pad.left() + 31, l.pad.top(), 28, 28);
        l.padKeys[size_t(SnakeDir::left)] = QRectF(l.pad.left(), l.pad.top() + 31, 28, 28);
        l.padKeys[size_t(SnakeDir::down)] = QRectF(l.pad.left() + 31, l.pad.top() + 31, 28, 28);
        l.padKeys[size_t(SnakeDir::right)] = QRectF(l.pad.left() + 62, l.pad.top() + 31, 28, 28);
        l.targetPanel = QRectF(l.rightRail.left(), l.rightRail.top(), kRail, std::max(0.0, l.pad.top() - 10 - l.rightRail.top()));
    } else {
        l.cell = std::max(1.0, std::floor(std::min((W - 16) / Snake::kCols, (H - kHeader - 16) / Snake::kRows)));
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 8, std::max(0.0, W - 16), kHeader - 16);
        l.back = QRectF(8, 8, 40, 40);
        l.pause = QRectF(54, 8, 40, 40);
        l.targetBar = QRectF(8, 54, std::max(0.0, W - 16), 48);
        l.board = QRectF(QPointF((W - frame.width()) / 2, kHeader + (H - kHeader - 20 - frame.height()) / 2), frame);
        l.speedLine = QRectF(0, H - 4 - 12, W, 12);
    }
    const QPointF c(W / 2, H / 2);
    l.pauseBox = QRectF(c.x() - 120, c.y() - 112, 240, 220);
    l.resume = QRectF(c.x() - 90, c.y() + 12, 180, 46);
    l.quit = QRectF(c.x() - 90, c.y() + 64, 180, 36);
    return l;
}

SnakeGameControl::Layout SnakeGameControl::layoutFor(QSizeF size) const {
    const Screen s = screen();
    switch (s) {
    case Screen::setup: return setupLayout(size);
    case Screen::gameOver: return endLayout(size);
    case Screen::spectating: return spectateLayout(size);
    case Screen::playing:
    case Screen::levelUp:
    case Screen::waiting:
    case Screen::countdown: break;
    }
    Layout l = playLayout(size, landscapePhoneNow());
    l.screen = s;
    return l;
}

SnakeGameControl::Layout SnakeGameControl::setupLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::setup;
    l.board = playLayout(size, landscapePhoneNow()).board;
    const double W = size.width(), H = size.height();
    l.wide = W > H;
    l.large = std::min(W, H) >= 600;
    l.compact = l.wide && !l.large;
    l.back = QRectF(16, 14, 40, 40);
    l.title = QRectF(64, 12, std::max(0.0, W - 128), 44);
    const double most = l.wide && l.large ? 980 : l.wide ? 900 : 500;
    const double cw = std::max(0.0, std::min(W - 32, most)), cx = (W - cw) / 2;
    const double top = 92;
    l.scroll = QRectF(0, top - 6, W, std::max(0.0, H - top + 6));
    const double y0 = top - scroll_;
    const double pad = 14, head = 30;
    const double tileH = l.compact ? 56 : 72, cardH = l.compact ? 84 : 108, startH = l.compact ? 48 : 56;
    const double modeH = pad + head + 3 * tileH + 2 * 10 + pad, diffH = pad + head + cardH + pad;
    double bottom = 0;
    if (l.wide) {
        const double lw = (cw - 16) * 11 / 20, rw = (cw - 16) * 9 / 20, rx = cx + lw + 16;
        l.modeBox = QRectF(cx, y0, lw, modeH);
        l.bigSnake = QRectF(rx, y0, rw, l.compact ? 42 : 80);
        l.difficultyBox = QRectF(rx, l.bigSnake.bottom() + 10, rw, diffH);
        l.start = QRectF(rx, l.difficultyBox.bottom() + 14, rw, startH);
        bottom = std::max(l.modeBox.bottom(), l.start.bottom());
    } else {
        l.modeBox = QRectF(cx, y0, cw, modeH);
        l.difficultyBox = QRectF(cx, l.modeBox.bottom() + 16, cw, diffH);
        l.start = QRectF(cx, l.difficultyBox.bottom() + 16, cw, startH);
        bottom = l.start.bottom();
    }
    l.content = QRectF(cx, y0, cw, bottom - y0);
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

SnakeGameControl::Layout SnakeGameControl::endLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::gameOver;
    l.board = playLayout(size, landscapePhoneNow()).board;
    const double W = size.width(), H = size.height();
    l.scroll = QRectF(0, 0, W, H);
    const EndTexts t = endTexts();
    const double cw = std::max(0.0, std::min(W - 32, 460.0)), cx = (W - cw) / 2;
    const double bw = std::min(cw, 340.0), bx = (W - bw) / 2;
    double y = 20 - scroll_;
    l.emoji = QRectF(cx, y, cw, 84);
    y += 84;
    l.cheer = QRectF(cx, y, cw, 38);
    y += 38 + 10;
    if (!t.score.isEmpty()) {
        const double scoreH = t.figures.isEmpty() ? 70 : 96;
        l.scoreBox = QRectF(bx, y, bw, scoreH);
        y += scoreH + 14;
    }
    if (t.reward) {
        l.rewardBox = QRectF(bx, y, bw, 48);
        y += 48 + 8;
        if (t.banner) {
            l.banner = QRectF(bx, y, bw, 36);
            y += 36 + 8;
        }
        if (!t.achievements.isEmpty()) {
            QList<double> widths;
            for (const QString& a : t.achievements) widths.append(chipWidth(a, 14, cw));
            l.achievementChips = wrapChipRows(widths, QRectF(cx, y, cw, 0), 30, 8, 8);
            y += chipRowsHeight(l.achievementChips) + 8;
        }
    }
    if (!t.rows.isEmpty()) {
        y += 4;
        l.boardHeading = QRectF(cx, y, cw, 30);
        y += 34;
        for (int i = 0; i < t.rows.size(); ++i) {
            l.boardRows.append(QRectF(bx, y, bw, 30));
            y += 34;
        }
    }
    y += 10;
    if (!t.buttons.isEmpty()) {
        const double x0 = W / 2 - (3 * 60 + 2 * 16) / 2.0;
        for (int i = 0; i < 3; ++i) l.buttons[size_t(i)] = QRectF(x0 + i * 76, y, 60, 60);
        y += 60 + 6 + 18 + 10;
    }
    if (t.waiting) {
        l.waitLine = QRectF(cx, y, cw, 96);
        y += 96;
    }
    l.contentHeight = y + scroll_ + 20;
    // A column shorter than the screen stands in its middle; a taller one scrolls from the top.
    if (l.contentHeight < H) {
        const double dy = (H - l.contentHeight) / 2;
        for (QRectF* r : {&l.emoji, &l.cheer, &l.scoreBox, &l.rewardBox, &l.banner, &l.boardHeading, &l.waitLine})
            if (!r->isNull()) r->translate(0, dy);
        for (QList<QRectF>* list : {&l.achievementChips, &l.boardRows})
            for (QRectF& r : *list) r.translate(0, dy);
        for (QRectF& r : l.buttons)
            if (!r.isNull()) r.translate(0, dy);
    }
    return l;
}

SnakeGameControl::Layout SnakeGameControl::spectateLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::spectating;
    const double W = size.width(), H = size.height();
    l.band = QRectF(12, 8, std::max(0.0, W - 24), kBand - 8);
    l.back = QRectF(12, 8, 40, 40);
    l.timeChip = QRectF(W - 12 - 88, 12, 88, 32);
    const QStringList chips = spectatorChips();
    if (!chips.isEmpty()) {
        l.chipLine = QRectF(12, 52, std::max(0.0, W - 24), 30);
        double x = l.chipLine.left() - chipScroll_;
        // Long nicknames are cut so that the five chips fit the line; a line still too long scrolls.
        const double most = std::max(96.0, (l.chipLine.width() - 8 * (chips.size() - 1)) / chips.size());
        for (const QString& c : chips) {
            const double w = chipWidth(c, 13, std::min(220.0, most));
            l.chips.append(QRectF(x, l.chipLine.top(), w, 30));
            x += w + 8;
        }
    }
    l.cell = std::max(1.0, std::floor(std::min((W - 16) / Snake::kCols, (H - kBand - 16) / Snake::kRows)));
    const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
    l.board = QRectF(QPointF((W - frame.width()) / 2, kBand + (H - kBand - frame.height()) / 2), frame);
    return l;
}

// ---------------------------------------------------------------- painting

void SnakeGameControl::paintScreen(QPainter& p) {
    const Layout l = layout();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const SnakePalette& palette = rules_->palette();
    switch (l.screen) {
    case Screen::playing:
        paintBackdrop(p, palette.header, palette.bg1, false, l.board);
        paintPlaying(p, l);
        return;
    case Screen::spectating:
        paintBackdrop(p, palette.header, palette.bg1, false, l.board);
        paintSpectating(p, l);
        return;
    case Screen::setup:
    case Screen::levelUp:
    case Screen::gameOver:
    case Screen::waiting:
    case Screen::countdown: break;
    }
    paintBackdrop(p, palette.bg1, QColor(0xFF24243E), true, QRectF());
    switch (l.screen) {
    case Screen::setup: paintSetup(p, l); break;
    case Screen::levelUp: paintLevelUp(p); break;
    case Screen::gameOver: paintGameOver(p, l); break;
    case Screen::waiting: paintWaiting(p); break;
    case Screen::countdown: paintCountdown(p); break;
    case Screen::playing:
    case Screen::spectating: break;
    }
}

void SnakeGameControl::paintBackdrop(QPainter& p, const QColor& top, const QColor& bottom, bool diagonal,
                                     const QRectF& board) {
    // Drawn once per size, palette and board, opaque, so each frame copies it.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
    const QString key = QStringList{num(pixels.width()), num(pixels.height()), QString::number(dpr), top.name(),
                                    bottom.name(), num(diagonal), rectKey(board)}
                            .join(u';');
    if (key != backdropKey_) {
        backdropKey_ = key;
        backdrop_ = QImage(pixels, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        QPainter b(&backdrop_);
        QLinearGradient bg(0, 0, diagonal ? width() : 0, height());
        bg.setColorAt(0, top);
        if (diagonal) bg.setColorAt(0.5, QColor(0xFF302B63));
        bg.setColorAt(1, bottom);
        b.fillRect(QRectF(0, 0, width(), height()), bg);
        if (!board.isEmpty()) {
            b.setRenderHint(QPainter::Antialiasing);
            QPainterPath frame;
            frame.addRoundedRect(board, 8, 8);
            b.fillPath(frame, QColor(0, 0, 0, 60));
            b.setPen(QPen(QColor(255, 255, 255, 40), 1));
            b.drawPath(frame);
        }
    }
    p.drawImage(QPointF(0, 0), backdrop_);
}

// ---------------------------------------------------------------- set-up

void SnakeGameControl::paintSetup(QPainter& p, const Layout& l) {
    const bool zh = localizationsAt(this).languageIndex() == 1;
    paintBackArrow(p, l.back);
    label(p, l.title, u8("🐍 ") + gameTitleAt(this, QStringLiteral("snake")), l.large ? 26 : 22, true, Qt::white);
    label(p, QRectF(16, 58, std::max(0.0, width() - 32.0), 22), text(u"Choose learning mode and difficulty.", u"选择学习模式和难度。"),
          14, false, QColor(255, 255, 255, 190));
    // The content block, drawn once per look and copied while nothing changes.
    const QString key = QStringList{num(width()), num(height()), num(zh), num(int(rules_->mode())), num(rules_->easy()),
                                    QString::number(modeShare(SnakeGameMode::buildCi)),
                                    QString::number(modeShare(SnakeGameMode::pinyinMatch)),
                                    QString::number(modeShare(SnakeGameMode::wordPairing)),
                                    QString::number(difficultyShare(true)), QString::number(difficultyShare(false)),
                                    QString::number(scroll_)}
                            .join(u';');
    p.save();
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
        const double tw = std::min(q.fontMetrics().horizontalAdvance(start) + 0.0, l.start.width() - 60);
        const double x0 = l.start.center().x() - (tw + 28) / 2;
        paintIcon(q, Icon::play, QRectF(x0, l.start.center().y() - 10, 20, 20), Qt::white);
        label(q, QRectF(x0 + 28, l.start.top(), tw + 2, l.start.height()), start, l.compact ? 16 : 18, true, Qt::white,
              Qt::AlignLeft | Qt::AlignVCenter);
    });
    p.restore();
}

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
    const double tx = glyph.right() + 12, tw = std::max(0.0, r.right() - 40 - tx);
    // The titles stay Chinese in both languages.
    label(p, QRectF(tx, r.top() + 8, tw, g * 0.52), QString::fromUtf16(m.title), compact ? 16 : 18, true, Qt::white,
          Qt::AlignLeft | Qt::AlignVCenter);
    label(p, QRectF(tx, r.top() + 8 + g * 0.52, tw, g * 0.48), text(m.subEn, m.subZh), compact ? 12 : 13, false,
          QColor(255, 255, 255, 180), Qt::AlignLeft | Qt::AlignVCenter);
    if (t > 0) {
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

// ---------------------------------------------------------------- play

void SnakeGameControl::paintPlaying(QPainter& p, const Layout& l) {
    const PlayTexts t = playTexts();
    paintSparkles(p, size());
    paintBoard(p, l.board);
    if (rules_->flashText()) paintFlash(p, l.board);
    if (l.landscapePhone) {
        paintLeftRail(p, l);
        paintRightRail(p, l, t);
    } else {
        paintHeader(p, l, t);
        const QString speed = text(u"Speed", u"速度") + QStringLiteral(": ") + t.speed + QStringLiteral("/s");
        panels_.draw(p, kSpeedPanel, around(l.speedLine), speed + rectKey(l.speedLine), [&](QPainter& q) {
            label(q, l.speedLine, speed, 11, false, QColor(255, 255, 255, 110));
        });
    }
    if (rules_->paused()) paintPauseOverlay(p, l);
}

void SnakeGameControl::paintSparkles(QPainter& p, QSizeF area) {
    const double t = bgParticles_.value();
    p.save();
    for (const Sparkle& s : sparkles_) {
        const double a = t * s.rate * kPi + s.phaseOffset;
        const double opacity = std::clamp(0.4 * std::sin(a + kPi / 3) + 0.2, 0.0, 0.5);
        if (opacity <= 0) continue;
        p.setOpacity(opacity);
        texts_.draw(p, s.emoji, gameFont(s.fontSize, false), Qt::white,
                    QPointF(s.x * area.width(), s.y * area.height() + 20 * std::sin(a)));
    }
    p.restore();
}

void SnakeGameControl::paintBoard(QPainter& p, const QRectF& frame) {
    SnakeEngine* engine = rules_->engine();
    if (!engine) return;
    if (engine->size() != frame.size()) rules_->setBoardSize(frame.size());
    p.save();
    // The engine draws its grid inset within the frame, clear of the frame's rounded corners.
    p.setClipRect(frame);
    p.translate(frame.topLeft());
    engine->paintFrame(p);
    p.restore();
}

void SnakeGameControl::paintFlash(QPainter& p, const QRectF& frame) {
    const QString flash = *rules_->flashText();
    const QFont font = gameFont(30, true);
    const QSizeF size(QFontMetricsF(font).horizontalAdvance(flash) + 44, QFontMetricsF(font).height() + 22);
    const QRectF box = centredBox(frame, std::min(size.width(), frame.width() - 12), size.height());
    const QColor colour = rules_->flashColor();
    const QString key = flash + colour.name() + rectKey(box.translated(-box.topLeft()));
    panels_.draw(p, kFlashPanel, around(box, 30), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        glows_.drawRoundedRect(q, box, 16, 10, withAlpha(colour, 120));
        fillRounded(q, box, 16, withAlpha(colour, 220));
        label(q, box.adjusted(10, 0, -10, 0), flash, 30, true, Qt::white);
    });
}

void SnakeGameControl::paintHeader(QPainter& p, const Layout& l, const PlayTexts& t) {
    const QString key = QStringList{rectKey(l.header), text(u"en", u"zh"), num(rules_->paused()), t.score,
                                    t.combo.value_or(QString()), num(t.hearts), t.moreLives, t.level,
                                    t.time.value_or(QString()), num(t.timeRed), t.label, t.pinyin,
                                    t.hint ? QStringLiteral("h") + *t.hint : QStringLiteral("-")}
                            .join(u'\x1f');
    panels_.draw(p, kHeaderPanel, around(l.header, 4), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        paintBackArrow(q, l.back);
        paintRoundButton(q, l.pause, rules_->paused() ? Icon::play : Icon::pause);
        const double y = l.back.top() + 4, h = 32;
        double x = l.pause.right() + 8;
        const double sw = chipWidth(t.score, 15);
        paintChip(q, QRectF(x, y, sw, h), t.score, 15, kAmber, withAlpha(kAmber, 40));
        x += sw + 6;
        if (t.combo) {
            const double cw = chipWidth(*t.combo, 15);
            paintChip(q, QRectF(x, y, cw, h), *t.combo, 15, kViolet, withAlpha(kViolet, 40));
        }
        // From the right: the time chip, the level chip, the hearts.
        double right = l.header.right();
        if (t.time) {
            const QColor c = t.timeRed ? kRed : Qt::white;
            const double tw = chipWidth(*t.time, 15);
            paintChip(q, QRectF(right - tw, y, tw, h), *t.time, 15, c, withAlpha(c, t.timeRed ? 50 : 30));
            right -= tw + 6;
        }
        const double lw = chipWidth(t.level, 15);
        paintChip(q, QRectF(right - lw, y, lw, h), t.level, 15, Qt::white, QColor(255, 255, 255, 30));
        right -= lw + 8;
        if (!t.moreLives.isEmpty()) {
            const double mw = QFontMetricsF(gameFont(14, true)).horizontalAdvance(t.moreLives) + 6;
            label(q, QRectF(right - mw, y, mw, h), t.moreLives, 14, true, kRed, Qt::AlignRight | Qt::AlignVCenter);
            right -= mw + 2;
        }
        for (int i = 0; i < t.hearts; ++i) {
            label(q, QRectF(right - 18, y, 18, h), u8("♥"), 18, true, kRed);
            right -= 18;
        }
        paintTargetBar(q, l.targetBar, t);
    });
}

void SnakeGameControl::paintTargetBar(QPainter& p, const QRectF& r, const PlayTexts& t) {
    const QString eat = text(u"Eat 🐍→ ", u"吃 🐍→ ");
    const QFont eatFont = gameFont(16, true), labelFont = gameFont(28, true), pinyinFont = gameFont(12, false);
    const QFont hintFont = gameFont(22, true);
    const QFontMetricsF em(eatFont), lm(labelFont), pm(pinyinFont), hm(hintFont);
    const double eatW = em.horizontalAdvance(eat), arrowW = em.horizontalAdvance(QStringLiteral(" → "));
    const double hintW = t.hint ? std::min(hm.horizontalAdvance(*t.hint), r.width() * 0.3) : 30.0;
    // The label's box, scaled down to fit what is left.
    const QSizeF natural(std::max({lm.horizontalAdvance(t.label), t.pinyin.isEmpty() ? 0.0 : pm.horizontalAdvance(t.pinyin), 24.0}) + 16,
                         lm.height() + (t.pinyin.isEmpty() ? 0 : pm.height()) + 2);
    const double room = std::max(20.0, r.width() - eatW - arrowW - hintW - 8);
    const double scale = std::min({1.0, room / natural.width(), r.height() / natural.height()});
    const QSizeF box(natural.width() * scale, natural.height() * scale);
    double x = r.center().x() - (eatW + box.width() + arrowW + hintW) / 2;
    x = std::max(x, r.left());
    label(p, QRectF(x, r.top(), eatW + 1, r.height()), eat, 16, true, QColor(255, 255, 255, 200), Qt::AlignLeft | Qt::AlignVCenter);
    x += eatW;
    const QRectF boxRect(x, r.center().y() - box.height() / 2, box.width(), box.height());
    fillRounded(p, boxRect, 10 * scale, QColor(255, 255, 255, 26), QColor(255, 255, 255, 60), 1);
    p.save();
    p.translate(boxRect.topLeft());
    p.scale(scale, scale);
    const double labelTop = 1;
    label(p, QRectF(0, labelTop, natural.width(), lm.height()), t.label, 28, true, Qt::white);
    if (!t.pinyin.isEmpty()) label(p, QRectF(0, labelTop + lm.height(), natural.width(), pm.height()), t.pinyin, 12, false, kLightGrey);
    p.restore();
    x += box.width();
    label(p, QRectF(x, r.top(), arrowW, r.height()), QStringLiteral("→"), 16, true, QColor(255, 255, 255, 200));
    x += arrowW;
    if (t.hint) {
        label(p, QRectF(x, r.top(), hintW + 1, r.height()), *t.hint, 22, true, kAmber, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        const QRectF q(x, r.center().y() - 15, 30, 30);
        fillRounded(p, q, 8, QColor(255, 255, 255, 26));
        label(p, q, u8("❓"), 16, false, Qt::white);
    }
}

void SnakeGameControl::paintLeftRail(QPainter& p, const Layout& l) {
    const QList<RailChip> chips = railChips();
    QStringList parts{rectKey(l.header), num(rules_->paused())};
    for (const RailChip& c : chips) parts << c.label << c.value << c.colour.name(QColor::HexArgb);
    panels_.draw(p, kLeftRailPanel, around(l.header, 2), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.save();
        q.setClipRect(l.header);
        for (const auto& [r, icon] : {std::pair{l.back, Icon::left}, std::pair{l.pause, rules_->paused() ? Icon::play : Icon::pause}}) {
            fillRounded(q, r, 10, QColor(255, 255, 255, 24));
            paintIcon(q, icon, centredBox(r, 22, 22), Qt::white);
        }
        double y = l.back.bottom() + 7;
        for (const RailChip& c : chips) {
            // The value over its label, each on one line cut with "…".
            const QRectF chip(l.header.left(), y, l.header.width(), 40);
            fillRounded(q, chip, 10, QColor(0, 0, 0, 90), withAlpha(c.colour, 120), 1);
            label(q, QRectF(chip.left() + 6, chip.top() + 4, chip.width() - 12, 19), c.value, 14, true, c.colour);
            label(q, QRectF(chip.left() + 6, chip.top() + 24, chip.width() - 12, 12), c.label, 9, false, kGrey);
            y += 40 + 7;
        }
        q.restore();
    });
}

void SnakeGameControl::paintRightRail(QPainter& p, const Layout& l, const PlayTexts& t) {
    const QString key = QStringList{rectKey(l.rightRail), text(u"en", u"zh"), t.label, t.pinyin,
                                    t.hint ? QStringLiteral("h") + *t.hint : QStringLiteral("-")}
                            .join(u'\x1f');
    panels_.draw(p, kRightRailPanel, around(l.rightRail, 2), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // The target panel, as tall as its texts (cut at the pad).
        const QRectF inner = l.targetPanel.adjusted(8, 8, -8, -8);
        const QFont labelFont = gameFont(24, true), hintFont = gameFont(18, false);
        const double labelH = wrapped(nullptr, inner, t.label.isEmpty() ? QStringLiteral(" ") : t.label, labelFont, Qt::white, 2);
        const double pinyinH = t.pinyin.isEmpty() ? 0 : 16;
        const double hintH = t.hint ? wrapped(nullptr, inner, t.hint->isEmpty() ? QStringLiteral(" ") : *t.hint, hintFont, kAmber, 2) : 28;
        const double h = std::min(l.targetPanel.height(), 8 + 14 + labelH + pinyinH + 6 + hintH + 10);
        const QRectF panel(l.targetPanel.left(), l.targetPanel.top(), l.targetPanel.width(), h);
        fillRounded(q, panel, 12, QColor(0, 0, 0, 90), QColor(255, 255, 255, 50), 1);
        q.save();
        q.setClipRect(panel);
        double y = panel.top() + 6;
        label(q, QRectF(inner.left(), y, inner.width(), 14), text(u"Eat", u"吃"), 11, false, kGrey);
        y += 16;
        wrapped(&q, QRectF(inner.left(), y, inner.width(), labelH), t.label, labelFont, Qt::white, 2);
        y += labelH;
        if (!t.pinyin.isEmpty()) {
            label(q, QRectF(inner.left(), y, inner.width(), pinyinH), t.pinyin, 12, false, kLightGrey);
            y += pinyinH;
        }
        y += 6;
        if (t.hint) {
            wrapped(&q, QRectF(inner.left(), y, inner.width(), hintH), *t.hint, hintFont, kAmber, 2);
        } else {
            const QRectF box(panel.center().x() - 14, y, 28, 28);
            fillRounded(q, box, 8, QColor(255, 255, 255, 30));
            label(q, box, QStringLiteral("?"), 16, true, Qt::white);
        }
        q.restore();
        // The direction pad.
        for (int d = 0; d < 4; ++d) {
            const QRectF key = l.padKeys[size_t(d)];
            fillRounded(q, key, 8, QColor(255, 255, 255, 30), withAlpha(kPadGreen, 90), 1);
            const Icon icon = d == int(SnakeDir::up)     ? Icon::up
                              : d == int(SnakeDir::down) ? Icon::down
                              : d == int(SnakeDir::left) ? Icon::left
                                                         : Icon::right;
            paintIcon(q, icon, key.adjusted(7, 7, -7, -7), kPadGreen);
        }
    });
}

void SnakeGameControl::paintPauseOverlay(QPainter& p, const Layout& l) {
    const QString key = QStringList{rectKey(l.pauseBox), text(u"en", u"zh")}.join(u';');
    const QRectF area = l.pauseBox.united(l.quit);
    panels_.draw(p, kPausePanel, around(area, 10), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // A card under the column keeps it legible over the board; the play area itself is not dimmed.
        fillRounded(q, area.adjusted(0, -6, 0, 8), 24, QColor(15, 12, 41, 200), QColor(255, 255, 255, 40), 1);
        label(q, QRectF(l.pauseBox.left(), l.pauseBox.top(), l.pauseBox.width(), 70), u8("⏸️"), 56, false, Qt::white);
        label(q, QRectF(l.pauseBox.left(), l.pauseBox.top() + 72, l.pauseBox.width(), 40), text(u"Paused", u"暂停"), 28,
              true, Qt::white);
        fillRounded(q, l.resume, 23, kGreen);
        const QString resume = text(u"Resume", u"继续");
        paintIcon(q, Icon::play, QRectF(l.resume.left() + 34, l.resume.center().y() - 9, 18, 18), Qt::white);
        label(q, l.resume.adjusted(56, 0, -16, 0), resume, 17, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        label(q, l.quit, text(u"Quit Game", u"退出游戏"), 15, false, QColor(255, 255, 255, 200));
    });
}

// ---------------------------------------------------------------- level up, waiting, countdown

void SnakeGameControl::paintLevelUp(QPainter& p) {
    const SnakeRules& r = *rules_;
    const QRectF column(width() / 2.0 - 170, height() / 2.0 - 150, 340, 300);
    const QString key = QStringList{num(r.level()), num(r.score()), num(r.bestCombo()), text(u"en", u"zh")}.join(u';');
    const double pop = levelUpPop();
    p.save();
    p.setOpacity(std::clamp(pop, 0.0, 1.0));
    p.translate(column.center());
    p.scale(std::max(0.01, pop), std::max(0.01, pop));
    p.translate(-column.center());
    panels_.draw(p, kScreenPanel, around(column, 0), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        double y = column.top();
        label(q, QRectF(column.left(), y, column.width(), 80), u8("🎉"), 64, false, Qt::white);
        y += 84;
        label(q, QRectF(column.left(), y, column.width(), 44), text(u"Level Up!", u"升级了！"), 32, true, kAmber);
        y += 52;
        const QString badge = QStringLiteral("Lv. ") + num(r.level()) + u8(" ⚡");
        const double bw = chipWidth(badge, 20) + 16;
        paintChip(q, QRectF(column.center().x() - bw / 2, y, bw, 40), badge, 20, Qt::white, withAlpha(kViolet, 120));
        y += 52;
        label(q, QRectF(column.left(), y, column.width(), 30),
              u8("⭐ ") + num(r.score()) + u8("  🔥") + num(r.bestCombo()) + QStringLiteral("x"), 18, true, Qt::white);
        y += 36;
        QFont italic = gameFont(14, false);
        italic.setItalic(true);
        q.setFont(italic);
        q.setPen(QColor(255, 255, 255, 170));
        q.drawText(QRectF(column.left(), y, column.width(), 24), Qt::AlignCenter, text(u"Get ready...", u"准备好..."));
    });
    p.restore();
}

void SnakeGameControl::paintWaiting(QPainter& p) {
    const QRectF r(0, 0, width(), height());
    const QPointF c = r.center();
    label(p, QRectF(0, c.y() - 140, width(), 100), u8("🐍"), 80, false, Qt::white);
    const QString line = rules_->isRoomLead() ? text(u"Ready to start…", u"准备开始…")
                                              : text(u"Waiting for room lead\nto start the game…", u"等待房间主理人\n开始游戏…");
    p.setFont(gameFont(22, true));
    p.setPen(Qt::white);
    const QFontMetricsF m(p.font());
    double y = c.y() - 30;
    for (const QString& part : line.split(u'\n')) {
        p.drawText(QRectF(16, y, width() - 32.0, m.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   m.elidedText(part, Qt::ElideRight, width() - 32.0));
        y += m.height();
    }
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 18, y + 20, 36, 36), int(-spinner_.value() * 360 * 16), 100 * 16);
}

void SnakeGameControl::paintCountdown(QPainter& p) {
    const QPointF c(width() / 2.0, height() / 2.0);
    label(p, QRectF(16, c.y() - 120, width() - 32.0, 44), text(u"Get Ready!", u"准备好了吗？"), 30, true, Qt::white);
    label(p, QRectF(0, c.y() - 70, width(), 110), num(rules_->countdown()), 80, true, kPadGreen);
    label(p, QRectF(16, c.y() + 50, width() - 32.0, 34),
          text(u"Target", u"目标") + QStringLiteral(": ") + rules_->targets().label, 20, true, kAmber);
}

// ---------------------------------------------------------------- game over

void SnakeGameControl::paintGameOver(QPainter& p, const Layout& l) {
    const EndTexts t = endTexts();
    QStringList parts{num(width()), num(height()), QString::number(scroll_), t.emoji, t.cheer, t.score, t.figures,
                      t.reward.value_or(QString()), num(t.banner), text(u"en", u"zh")};
    parts << t.achievements << t.rows << t.buttons;
    if (!t.waiting) {
        p.save();
        p.setClipRect(l.scroll);
    }
    panels_.draw(p, kScreenPanel, around(l.scroll, 0), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        label(q, l.emoji, t.emoji, 64, false, Qt::white);
        label(q, l.cheer, t.cheer, 26, true, Qt::white);
        if (!l.scoreBox.isNull()) {
            fillRounded(q, l.scoreBox, 18, QColor(255, 255, 255, 18), QColor(255, 255, 255, 50), 1);
            label(q, QRectF(l.scoreBox.left() + 8, l.scoreBox.top() + 10, l.scoreBox.width() - 16, 48), t.score, 36, true,
                  kAmber);
        }
        if (!t.figures.isEmpty())
            label(q, QRectF(l.scoreBox.left() + 8, l.scoreBox.top() + 60, l.scoreBox.width() - 16, 24), t.figures, 15, false,
                  QColor(255, 255, 255, 200));
        if (t.reward) {
            fillRounded(q, l.rewardBox, 14, withAlpha(kAmber, 36), withAlpha(kAmber, 120), 1);
            label(q, l.rewardBox.adjusted(10, 0, -10, 0), *t.reward, 18, true, kAmber);
            if (t.banner) {
                fillRounded(q, l.banner, 18, QColor(0xFFF59E0B));
                label(q, l.banner.adjusted(10, 0, -10, 0), u8("🏅 ") + text(u"New High Score!", u"新纪录！"), 16, true,
                      Qt::white);
            }
            for (int i = 0; i < l.achievementChips.size() && i < t.achievements.size(); ++i)
                paintChip(q, l.achievementChips[i], t.achievements[i], 14, Qt::white, withAlpha(kViolet, 90));
        }
        if (!t.rows.isEmpty()) {
            label(q, l.boardHeading, text(u"Leaderboard", u"排行榜"), 18, true, Qt::white);
            for (int i = 0; i < l.boardRows.size(); ++i) {
                fillRounded(q, l.boardRows[i], 10, QColor(255, 255, 255, i == 0 ? 30 : 16));
                const SnakeLeaderRow& row = rules_->leaderboard()[i];
                const QString shown = fitName(medalOf(i) + QStringLiteral(" "), row.nickname, QStringLiteral(": ") + num(row.score), 15, i < 3,
                                              l.boardRows[i].width() - 26);
                label(q, l.boardRows[i].adjusted(12, 0, -12, 0), shown, 15, i < 3, Qt::white,
                      Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        for (int i = 0; i < t.buttons.size() && i < 3; ++i) paintGameOverButton(q, l.buttons[size_t(i)], i);
        if (t.waiting)
            label(q, QRectF(l.waitLine.left(), l.waitLine.top() + 52, l.waitLine.width(), 30),
                  text(u"Waiting for room lead to start the next round…", u"等待房间主理人开始下一轮…"), 15, false,
                  QColor(255, 255, 255, 200));
    });
    if (!t.waiting) {
        p.restore();
        return;
    }
    // The spinner turns over the copied picture.
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(l.waitLine.center().x() - 18, l.waitLine.top() + 6, 36, 36), int(-spinner_.value() * 360 * 16), 100 * 16);
}

void SnakeGameControl::paintGameOverButton(QPainter& p, const QRectF& r, int index) {
    const bool lead = rules_->inRoom();
    static const std::array<QRgb, 3> soloColours{0xFF0D9488, 0xFF3F51B5, 0xFF424242};
    static const std::array<QRgb, 3> leadColours{0xFF0D9488, 0xFFFFB300, 0xFFE53935};
    static const std::array<Icon, 3> soloIcons{Icon::replay, Icon::grid, Icon::home};
    static const std::array<Icon, 3> leadIcons{Icon::next, Icon::chart, Icon::stop};
    const QColor colour = QColor::fromRgba((lead ? leadColours : soloColours)[size_t(index)]);
    glows_.drawRoundedRect(p, r, 18, 6, withAlpha(colour, 130));
    fillRounded(p, r, 18, colour);
    paintIcon(p, (lead ? leadIcons : soloIcons)[size_t(index)], centredBox(r, 28, 28), Qt::white);
    const QStringList labels = endTexts().buttons;
    label(p, QRectF(r.center().x() - 45, r.bottom() + 6, 90, 18), labels.value(index), 12, false, kLightGrey);
}

// ---------------------------------------------------------------- spectating

void SnakeGameControl::paintSpectating(QPainter& p, const Layout& l) {
    const QStringList chips = spectatorChips();
    const bool red = rules_->timeLeft() <= 10;
    QStringList parts{rectKey(l.band), text(u"en", u"zh"), spectatorTime(), num(red), QString::number(chipScroll_)};
    parts << chips;
    panels_.draw(p, kBandPanel, around(l.band, 4), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        paintRoundButton(q, l.back, Icon::close);
        const double x = l.back.right() + 10;
        label(q, QRectF(x, l.back.top(), 30, 40), u8("👁️"), 20, false, Qt::white);
        label(q, QRectF(x + 34, l.back.top(), std::max(0.0, l.timeChip.left() - x - 40), 40), text(u"Spectating", u"观战"), 20,
              true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        const QColor c = red ? kRed : Qt::white;
        paintChip(q, l.timeChip, spectatorTime(), 15, c, red ? withAlpha(kRed, 50) : QColor(255, 255, 255, 30));
        q.save();
        q.setClipRect(l.chipLine);
        for (int i = 0; i < l.chips.size() && i < rules_->leaderboard().size(); ++i) {
            const SnakeLeaderRow& row = rules_->leaderboard()[i];
            const QString shown = fitName(num(i + 1) + QStringLiteral(". "), row.nickname, QStringLiteral("  ") + num(row.score),
                                          13, true, l.chips[i].width() - 22);
            paintChip(q, l.chips[i], shown, 13, Qt::white, QColor(255, 255, 255, 26));
        }
        q.restore();
    });
    paintBoard(p, l.board);
}

}  // namespace quillon
