/*
 * Paints the quiz screens' pieces and builds their labels, buttons and dialogs. A view copies its
 * colours from a QuizLook, takes its data through a setter that stores it and asks for a repaint,
 * and works out its layout from the stored data. The ranking and the podium also keep a picture of
 * themselves, which their setters must empty, while the pop-in and the countdown bar repaint as a
 * frame animation ticks. The questions at the end are coroutines that resume with the dialog's
 * answer.
 */
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_rules.h"
#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quillon {

namespace {

// Cuts the text with "…" at the box's width, so a long nickname cannot run into the score beside
// it. The painter's font and pen stay changed afterwards, so a caller sets its own pen before it
// draws the next shape.
void drawLine(QPainter& p, const QRectF& box, const QString& text, int px, bool bold, const QColor& colour,
              Qt::Alignment align = Qt::AlignCenter) {
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, int(align | Qt::TextSingleLine), QFontMetricsF(f).elidedText(text, Qt::ElideRight, box.width()));
}

// Paints a widget from a picture of itself, drawn again only when it was
// dropped (emptied) or the widget's size changed.
void paintThroughCache(QWidget* w, QPixmap& cache, const std::function<void(QPainter&)>& draw) {
    const qreal dpr = w->devicePixelRatioF();
    // The picture is measured in device pixels: a widget of 200 by 100 at a ratio of 1.5 needs 300
    // by 150. A move to a screen with another ratio therefore redraws it too. The ratio set on the
    // picture lets draw work in the widget's own coordinates.
    if (cache.isNull() || cache.size() != w->size() * dpr) {
        cache = QPixmap(w->size() * dpr);
        cache.setDevicePixelRatio(dpr);
        cache.fill(Qt::transparent);
        // This painter ends with the block, before the picture is copied to the widget; a pixmap
        // should not be read while a painter is still active on it.
        QPainter into(&cache);
        draw(into);
    }
    QPainter p(w);
    p.drawPixmap(0, 0, cache);
}

}  // namespace

// Writes the alpha along with the colour, which QColor::name() leaves out by default; the
// half-clear fill of a disabled button depends on it.
QString quizCss(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Picks one of two fixed colour sets, the light one when there is no context. The result is a
// copy: a view that holds it keeps these colours through a theme change, so the page has to be
// built anew to follow the theme.
QuizLook QuizLook::at(const QWidget* context) {
    QuizLook l;
    l.dark = context && LoomworkTheme::isDarkAt(context);
    if (l.dark) {
        l.page = QColor(0x12, 0x18, 0x26);
        l.card = QColor(0x1E, 0x27, 0x3A);
        l.ink = QColor(0xE8, 0xEE, 0xF6);
        l.dim = QColor(0x9A, 0xA8, 0xBC);
        l.line = QColor(0x33, 0x40, 0x58);
        l.chip = QColor(0x2A, 0x35, 0x4C);
    } else {
        l.page = QColor(0xF3, 0xF6, 0xFB);
        l.card = Qt::white;
        l.ink = QColor(0x1F, 0x29, 0x37);
        l.dim = QColor(0x6B, 0x72, 0x80);
        l.line = QColor(0xE2, 0xE8, 0xF0);
        l.chip = QColor(0xE9, 0xEE, 0xF5);
    }
    return l;
}

QLabel* quizLabel(const QString& text, int pixelSize, bool bold, const QColor& colour, QWidget* parent) {
    QLabel* l = plainTextLabel(text, pixelSize, bold, colour, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QLabel* quizEmoji(const QString& emoji, int pixelSize, QWidget* parent) {
    // Pictures are shared by later calls with the same emoji, size and pixel ratio. The ratio
    // belongs in the key because another scale needs other pixels.
    static QHash<QString, QPixmap> drawn;
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    const QString key = emoji + u'|' + QString::number(pixelSize) + u'|' + QString::number(dpr);
    QPixmap picture = drawn.value(key);
    if (picture.isNull()) {
        QFont f;
        f.setPixelSize(pixelSize);
        // Adds 4 pixels to each measured side; with the emoji centred, that leaves 2 around it for
        // a glyph that paints past its measured box.
        const QSizeF box = QFontMetricsF(f).size(Qt::TextSingleLine, emoji) + QSizeF(4, 4);
        picture = QPixmap((box * dpr).toSize());
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setFont(f);
        p.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter, emoji);
        p.end();
        // Bounds the table: once it holds 33 pictures it is emptied before the next goes in.
        // Labels already made keep theirs, since each holds its own reference to the shared pixmap
        // data.
        if (drawn.size() > 32) drawn.clear();
        drawn.insert(key, picture);
    }
    auto* l = new QLabel(parent);
    l->setPixmap(picture);
    l->setAlignment(Qt::AlignCenter);
    // The label holds only pixels, so this name is what gives a screen reader the emoji as text.
    l->setAccessibleName(emoji);
    return l;
}

QPushButton* quizButton(const QString& text, const QString& icon, const QColor& colour, const char* name,
                        QWidget* parent, bool outlined) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(46);
    b->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        // The icon is coloured to match the text: the button's colour when outlined, white on the
        // filled form.
        b->setIcon(MaterialIcons::qicon(icon, outlined ? colour : QColor(Qt::white), 20));
        b->setIconSize(QSize(20, 20));
    }
    // The same colour at 0.4 opacity, used as the disabled fill of the filled form.
    QColor off = colour;
    off.setAlphaF(0.4);
    if (outlined)
        b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:2px solid %1;border-radius:12px;"
                                        "font-size:15px;font-weight:600;padding:0 16px;}")
                             .arg(quizCss(colour)));
    else
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:12px;"
                                        "font-size:15px;font-weight:600;padding:0 16px;}"
                                        "QPushButton:disabled{background:%2;color:rgba(255,255,255,0.8);}")
                             .arg(quizCss(colour), quizCss(off)));
    return b;
}

// ---- pop-in ----------------------------------------------------------------

QuizPopIn::QuizPopIn(FrameClock* clock, int pixelSize, QWidget* parent)
    : QWidget(parent), clock_(clock), pop_(clock, kPopMs), pixelSize_(pixelSize) {
    pop_.onTick = [this] { update(); };
    setMinimumHeight(int(pixelSize_ * 1.5));
}

// Plays the pop only when the text differs from the one shown, so pushing the same text again just
// takes the new colour and repaints.
void QuizPopIn::setText(const QString& text, const QColor& colour) {
    const bool changed = text != text_;
    text_ = text;
    colour_ = colour;
    if (changed) pop_.forward(0);
    update();
}

// Gives the full size when there is no clock or no pop is in play. Otherwise the animation's value
// runs through OutElastic from 0.5 to 1. That curve passes its end before it settles, so the text
// is briefly larger than its final size.
double QuizPopIn::scale() const {
    if (!clock_ || pop_.status() == FrameAnimation::Status::dismissed) return 1;
    return FrameTween{0.5, 1, QEasingCurve(QEasingCurve::OutElastic)}.at(pop_.value());
}

QSize QuizPopIn::sizeHint() const { return {pixelSize_ * 3, int(pixelSize_ * 1.5)}; }

void QuizPopIn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    // The origin moves to the centre before scaling, so the text grows about its middle; the box
    // below is laid around that same origin.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    QFont f = font();
    f.setPixelSize(pixelSize_);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour_);
    const QRectF box(-width() / 2.0, -height() / 2.0, width(), height());
    p.drawText(box, Qt::AlignCenter, text_);
}

// ---- countdown bar ------------------------------------------------------------

QuizCountdownBar::QuizCountdownBar(FrameClock* clock, const QColor& calm, QWidget* parent)
    : QWidget(parent), move_(clock, kMoveMs), calm_(calm) {
    setObjectName(QStringLiteral("countdownBar"));
    setFixedHeight(6);
    move_.onTick = [this] { update(); };
}

// Sets a new goal for the fill and glides to it. Going from 10 to 9 seconds moves the goal from
// 0.5 to 0.45.
void QuizCountdownBar::setSeconds(int seconds) {
    seconds_ = seconds;
    const double next = countdownFill(seconds);
    // Counts of 20 and more all mean a full bar, and 0 and less an empty one, so the goal can stay
    // the same while the seconds change. The move is not restarted then. The exact comparison
    // works because equal clamped results are equal doubles.
    if (next == to_) {
        update();
        return;
    }
    // The move starts at the fill drawn now, not at the old goal, so a push in mid-move does not
    // make the bar jump. fill() reads from_, to_ and the animation, so it must be called before
    // to_ changes and the animation restarts.
    from_ = fill();
    to_ = next;
    move_.forward(0);
    update();
}

// At rest this is the goal. Halfway through a move from 0.5 to 0.45, with a value of 0.5, it is
// 0.475.
double QuizCountdownBar::fill() const {
    if (!move_.isAnimating()) return to_;
    return from_ + (to_ - from_) * move_.value();
}

QColor QuizCountdownBar::colour() const { return countdownUrgent(seconds_) ? QColor(kQuizRed) : calm_; }

void QuizCountdownBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The track keeps the calm colour at a quarter of its strength, even when the fill over it
    // turns red.
    QColor track = calm_;
    track.setAlphaF(0.25);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setBrush(colour());
    p.drawRoundedRect(QRectF(0, 0, width() * fill(), height()), 3, 3);
}

// ---- ranking ----------------------------------------------------------------

QuizRankingView::QuizRankingView(const QuizLook& look, Options options, QWidget* parent)
    : QWidget(parent), look_(look), options_(std::move(options)) {
    setObjectName(QStringLiteral("ranking"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the entries in ranking order, since a row's place is its index plus one; nothing here
// sorts them. A negative maxRows means no limit, and otherwise the rows past it are dropped from
// the copy. The widget's height then follows the rows that are left.
void QuizRankingView::setEntries(const std::vector<LeaderboardEntry>& entries) {
    entries_ = entries;
    if (options_.maxRows >= 0 && int(entries_.size()) > options_.maxRows) entries_.resize(std::size_t(options_.maxRows));
    // Must be dropped on each push: when the number of rows stays the same, the size does too, and
    // the old picture would be painted again.
    cache_ = QPixmap();
    const int h = kRowHeight * int(entries_.size()) + (options_.framed ? 8 : 0);
    // The parent layout is disturbed only when the height really changes, not at each new score.
    if (height() != h || minimumHeight() != h) {
        setFixedHeight(h);
        updateGeometry();
    }
    update();
}

// Gives each row's place, nickname and score as one string, without the marker for the own row or
// the tick. Fourth place with 80 points reads "4. Mei 80 pts".
QStringList QuizRankingView::rowTexts() const {
    QStringList out;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        out << rankMark(int(i) + 1) + u' ' + entries_[i].nickname + u' ' + QString::number(entries_[i].score) +
                   QStringLiteral(" pts");
    return out;
}

QSize QuizRankingView::sizeHint() const { return {360, kRowHeight * int(entries_.size()) + (options_.framed ? 8 : 0)}; }
QSize QuizRankingView::minimumSizeHint() const { return {220, sizeHint().height()}; }

void QuizRankingView::paintEvent(QPaintEvent*) {
    // The rows change only with a push: drawn once, then copied at each frame.
    paintThroughCache(this, cache_, [this](QPainter& p) { paintRows(p); });
}

void QuizRankingView::paintRows(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // These 4 pixels at the top and bottom are the 8 that setEntries() and sizeHint() add for the
    // frame. The numbers must change together, or the last row no longer fits the frame.
    const double inset = options_.framed ? 4 : 0;
    if (options_.framed) {
        p.setPen(QPen(look_.line, 1));
        p.setBrush(look_.card);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    const QColor blue(kQuizBlue), amber(0xFF, 0xF8, 0xE1), lightBlue(0xE3, 0xF2, 0xFD), orange(0xE6, 0x51, 0x00);
    const QColor grey = look_.dark ? QColor(255, 255, 255, 14) : QColor(0xF5, 0xF5, 0xF5);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const LeaderboardEntry& e = entries_[i];
        const QRectF row(inset, inset + kRowHeight * double(i), width() - 2 * inset, kRowHeight);
        // An empty own nickname means that no row is one's own, even if an entry has an empty
        // nickname.
        const bool own = !options_.ownNickname.isEmpty() && e.nickname == options_.ownNickname;
        const bool first = i == 0;
        std::optional<QColor> bg;
        // The order decides which tint wins: the own row, then the first place, then the stripes
        // on the second, fourth and later even places. When one's own row is first it is blue with
        // ownMarker set, and amber without it if firstTinted is set. Stripes too need ownMarker.
        if (own && options_.ownMarker) bg = look_.dark ? QColor(0x1E, 0x3A, 0x5F) : lightBlue;
        else if (first && options_.firstTinted) bg = look_.dark ? QColor(0x4A, 0x3B, 0x12) : amber;
        else if (options_.ownMarker && i % 2 == 1) bg = grey;
        if (bg) {
            p.setPen(Qt::NoPen);
            p.setBrush(*bg);
            p.drawRoundedRect(row.adjusted(2, 1, -2, -1), 8, 8);
        }
        const QColor ink = own ? blue : look_.ink;
        const bool bold = own || (first && options_.firstTinted);
        drawLine(p, QRectF(row.left() + 6, row.top(), 40, row.height()), rankMark(int(i) + 1), 15, bold, ink);
        const double scoreW = 90;
        // The right edge of the name leaves 90 pixels for the score and, with ticks on, 24 more
        // for the tick. That room is kept in each row whether or not the pupil has answered, so a
        // name is not cut differently when a tick appears.
        double nameRight = row.right() - scoreW - 8;
        if (options_.answeredTicks) nameRight -= 24;
        QString name = e.nickname;
        if (own && options_.ownMarker) name += QStringLiteral(" 👤");
        drawLine(p, QRectF(row.left() + 50, row.top(), nameRight - row.left() - 50, row.height()), name, 15, bold, ink,
                 Qt::AlignLeft | Qt::AlignVCenter);
        if (options_.answeredTicks && e.answered)
            MaterialIcons::icon(QStringLiteral("check_circle"), QColor(kQuizGreen), 18)
                .paint(p, QRectF(nameRight + 4, row.center().y() - 9, 18, 18));
        QColor scoreInk = own ? blue : (first && options_.firstTinted ? orange : look_.dim);
        drawLine(p, QRectF(row.right() - scoreW - 6, row.top(), scoreW, row.height()),
                 QString::number(e.score) + QStringLiteral(" pts"), 14, true, scoreInk, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// ---- podium ------------------------------------------------------------------

QuizPodium::QuizPodium(const QuizLook& look, QString ownNickname, QWidget* parent)
    : QWidget(parent), look_(look), own_(std::move(ownNickname)) {
    setObjectName(QStringLiteral("podium"));
    setFixedHeight(kHeight);
    setMinimumWidth(kEmptyWidth * 3 + kGap * 2);
}

// The podium's height does not depend on the entries, so it is enough to drop the picture and
// repaint.
void QuizPodium::setEntries(const std::vector<LeaderboardEntry>& entries) {
    entries_ = entries;
    cache_ = QPixmap();
    update();
}

// Lays the slots from left to right as second, first and third place, so the tallest pedestal
// stands in the middle. A slot's entry is an index into entries_, or empty when nobody holds that
// place.
std::array<QuizPodium::Slot, 3> QuizPodium::slotBoxes() const {
    const auto stand = podiumSlots(int(entries_.size()));
    const int places[3] = {2, 1, 3};
    // Indexed by place, not by slot: first place gets 120, second 90 and third 70. The leading 0
    // only fills the unused index.
    const double pedestals[4] = {0, 120, 90, 70};
    std::array<Slot, 3> out;
    double total = 2 * kGap;
    for (int i = 0; i < 3; ++i) total += stand[i] ? std::max(kPedestalWidth, kEmptyWidth) : kEmptyWidth;
    double x = (width() - total) / 2;
    for (int i = 0; i < 3; ++i) {
        const double w = kEmptyWidth;
        out[i].box = QRectF(x, 0, w, kHeight);
        out[i].entry = stand[i];
        out[i].place = places[i];
        if (stand[i]) {
            const double h = pedestals[places[i]];
            // y grows downwards, so a pedestal of height h starts at kHeight - h to stand on the
            // bottom edge, centred in its slot.
            out[i].pedestal = QRectF(x + (w - kPedestalWidth) / 2, kHeight - h, kPedestalWidth, h);
        }
        x += w + kGap;
    }
    return out;
}

QSize QuizPodium::sizeHint() const { return {kEmptyWidth * 3 + kGap * 2, kHeight}; }
QSize QuizPodium::minimumSizeHint() const { return sizeHint(); }

void QuizPodium::paintEvent(QPaintEvent*) {
    paintThroughCache(this, cache_, [this](QPainter& p) { paintSlots(p); });
}

void QuizPodium::paintSlots(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    for (const Slot& s : slotBoxes()) {
        // An empty slot has its box in the layout but paints nothing, not even a pedestal.
        if (!s.entry) continue;
        const LeaderboardEntry& e = entries_.at(std::size_t(*s.entry));
        const bool own = !own_.isEmpty() && e.nickname == own_;
        QColor colour = own ? QColor(kQuizBlue) : placeColour(s.place);
        // Second place takes this grey instead of the colour from placeColour(), unless the slot
        // is one's own and so blue. The nickname above the pedestal is written in the same colour.
        if (s.place == 2 && !own) colour = QColor(0xB0, 0xBE, 0xC5);
        QColor fill = colour;
        fill.setAlphaF(0.85);
        p.setPen(own ? QPen(QColor(kQuizDeepBlue), 2) : Qt::NoPen);
        p.setBrush(fill);
        QPainterPath shape;
        const QRectF b = s.pedestal;
        shape.addRoundedRect(b, 8, 8);
        p.drawPath(shape);
        drawLine(p, b, QString::number(s.place), 30, true, Qt::white);
        // y is the lower edge of the next text, and the texts stack upwards from the pedestal.
        // With its top at 100, the score takes 82 to 98, the nickname 62 to 80 and the medal 30 to
        // 60.
        double y = b.top() - 2;
        drawLine(p, QRectF(s.box.left(), y - 16, s.box.width(), 16), QString::number(e.score) + QStringLiteral(" pts"), 11,
                 false, look_.dim);
        y -= 18;
        drawLine(p, QRectF(s.box.left(), y - 18, s.box.width(), 18), e.nickname, 14, true, colour);
        y -= 20;
        drawLine(p, QRectF(s.box.left(), y - 30, s.box.width(), 30), placeMedal(s.place), 24, false, look_.ink);
    }
}

// ---- distribution ---------------------------------------------------------------

QuizDistributionView::QuizDistributionView(const QuizLook& look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName(QStringLiteral("distribution"));
    setFixedHeight(112);
}

// The index counts options from 0; one that fits no option, such as -1, leaves no bar marked as
// correct.
void QuizDistributionView::setCounts(const QList<int>& counts, int correctIndex) {
    counts_ = counts;
    correct_ = correctIndex;
    update();
}

QList<double> QuizDistributionView::barHeights() const {
    // The largest count sets the scale, so counts of 6, 3 and 0 give bars of 60, 30 and 4. An
    // empty list must not reach max_element(), whose result is dereferenced.
    const int largest = counts_.isEmpty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    QList<double> out;
    for (const int c : counts_) out << distributionBarHeight(c, largest);
    return out;
}

QColor QuizDistributionView::barColour(int option) const {
    if (option == correct_) return QColor(kQuizGreen);
    static const QRgb others[4] = {0xFF2196F3, 0xFFFF9800, 0xFF9C27B0, 0xFF009688};
    // The colours go by position and repeat from the fifth option on. The correct option's green
    // replaces its own colour without shifting the others.
    return QColor(others[option % 4]);
}

// Asks for 56 pixels a column and room for at least four columns, so two options ask for 224 just
// as four do.
QSize QuizDistributionView::sizeHint() const { return {int(std::max<qsizetype>(4, counts_.size())) * 56, 112}; }

void QuizDistributionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<double> heights = barHeights();
    const int n = int(counts_.size());
    if (n == 0) return;
    const double column = double(width()) / n;
    // The bars stand on this line and grow upwards. The tallest, 60, starts at 28 with its count
    // at 8 to 26, and the letter below takes 92 to 110, so all of it fits the fixed height of 112.
    // A taller bar limit would push the count out at the top.
    const double base = 88;
    for (int i = 0; i < n; ++i) {
        const double cx = column * (i + 0.5);
        const double h = heights.at(i);
        drawLine(p, QRectF(cx - column / 2, base - h - 20, column, 18), QString::number(counts_.at(i)), 13, false, look_.ink);
        p.setPen(Qt::NoPen);
        p.setBrush(barColour(i));
        p.drawRoundedRect(QRectF(cx - 14, base - h, 28, h), 4, 4);
        const QString label = i < 4 ? quizOptionLetter(i) : QString::number(i);
        drawLine(p, QRectF(cx - column / 2, base + 4, column, 18), label, 13, i == correct_,
                 i == correct_ ? QColor(kQuizGreen) : look_.dim);
    }
}

// ---- avatar ------------------------------------------------------------------

QuizAvatar::QuizAvatar(const std::optional<QString>& avatarJson, QSize size, AccessoryImageSource* images,
                       QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size);
    if (!avatarJson || avatarJson->isEmpty()) return;
    try {
        AvatarConfig::Changes changes;
        changes.clearCharacter = true;
        const AvatarConfig config = AvatarConfig::fromJson(*avatarJson).copyWith(changes);
        // Owned by this widget as its parent. The flag is set only after the child is built, so an
        // exception in reading or building leaves it unset and paintEvent() draws the icon.
        new AvatarCharacterWidget(config, size, false, images, this);
        showsAvatar_ = true;
    } catch (const std::exception&) {
        // Another device's record that cannot be read: the person icon stands in.
    }
}

void QuizAvatar::paintEvent(QPaintEvent*) {
    if (showsAvatar_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle takes the shorter side and is centred. A widget of 50 by 40 gets a circle of 40
    // and an icon of 24.8.
    const double side = std::min(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawEllipse(circle);
    const double icon = side * 0.62;
    MaterialIcons::icon(QStringLiteral("person"), QColor(0x75, 0x75, 0x75), icon)
        .paint(p, QRectF(circle.center().x() - icon / 2, circle.center().y() - icon / 2, icon, icon));
}

// ---- the ending's question ------------------------------------------------------------

QCoro::Task<bool> askRoomQuestion(QWidget* context, QString title, QString text, QString cancelText,
                                  QString confirmText, QColor colour) {
    // The texts and the colour are taken by value, so the coroutine has its own copies while it is
    // suspended and the caller's may go.
    QPointer<QDialog> dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("roomQuestion"));
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    // The dialog is deleted once it is answered or closed, so nothing here deletes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(20, 18, 20, 14);
    v->setSpacing(12);
    QLabel* heading = plainTextLabel(title, 18, true, QColor(0x1F, 0x29, 0x37), dialog);
    heading->setObjectName(QStringLiteral("questionTitle"));
    v->addWidget(heading);
    QLabel* body = plainTextLabel(text, 14, false, QColor(0x37, 0x41, 0x51), dialog);
    body->setWordWrap(true);
    v->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("questionCancel"));
    auto* yes = new QPushButton(confirmText, dialog);
    yes->setObjectName(QStringLiteral("questionConfirm"));
    yes->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-weight:700;}").arg(colour.name()));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(yes);
    v->addLayout(row);
    // A fixed white goes with the fixed dark text colours above, so the dialog reads the same in
    // either theme.
    dialog->setStyleSheet(QStringLiteral("QDialog{background:white;}"));
    // Unlike exec(), open() returns at once. The coroutine suspends at the co_await below instead
    // of running a nested event loop.
    dialog->open();
    QDialog* raw = dialog.data();
    const int answer = co_await waitForDialog(raw);
    // Only the number is used from here on, because the dialog may already be deleted. Anything
    // but Accepted counts as a no.
    co_return answer == QDialog::Accepted;
}

// Looks up the texts on context before the wait and then passes on the answer, which is true only
// when the end was confirmed. Context is not read after the wait.
QCoro::Task<bool> askEndQuizSession(QWidget* context) {
    auto t = [context](const char16_t* en, const char16_t* zh) {
        return gameText(context, QString::fromUtf16(en), QString::fromUtf16(zh));
    };
    QCoro::Task<bool> asking = askRoomQuestion(context, t(u"End Session?", u"结束课堂？"),
                                               t(u"This will end the session for all students.", u"所有学生都将退出当前课堂。"),
                                               t(u"Cancel", u"取消"), t(u"End", u"结束"), QColor(kQuizRed));
    const bool yes = co_await std::move(asking);
    co_return yes;
}

}  // namespace quillon

#include "moc_quiz_views.cpp"
