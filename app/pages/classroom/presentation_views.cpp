/*
 * Builds the widgets that show a presentation's slides and activities: a zoom-and-pan picture, a
 * tappable tile, a read-only activity dialog, a multiple-choice page and a full-page live slide.
 * The multiple-choice page decides nothing about answers: taps and Submit leave as signals, and
 * showActivity() paints back what the PresentationMcq then says. Slides reach SlidePanView from
 * SlideFeed::Slide values, compared by cacheKey() so that an unchanged picture is not set again.
 * The live page takes room frames into its own feed, whose changed signal leads to refresh().
 * Resizing picks the fit mode, clamps the pan offset and rebuilds the option tiles when the
 * orientation turns.
 */
#include "app/pages/classroom/presentation_views.h"

#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quillon {

namespace {

const QColor kViewInk(0xEC, 0xEF, 0xF1);
const QColor kViewDim(0xB0, 0xBE, 0xC5);
const QColor kDialogBlue(0x0F, 0x1E, 0x3C);
const QColor kPanelFill(255, 255, 255, 20);
const QColor kProblemRed(0xFF, 0x8A, 0x80);
// The upper zoom limit shared by the SlidePanViews; the lower one is given to each view.
// std::clamp needs the lower limit to be no greater than this, so a minZoom above 5.0 must not be
// passed.
constexpr double kMaxZoom = 5.0;
constexpr int kDialogContentWidth = 420;

QLabel* wrappedLabel(const QString& text, int px, bool bold, QColor colour, QWidget* parent) {
    QLabel* l = plainTextLabel(text, px, bold, colour, parent);
    l->setWordWrap(true);
    return l;
}

LWIconView* typeIcon(PowerPointActivityType type, int size, QWidget* parent) {
    auto* v = new LWIconView(MaterialIcons::icon(presentationActivityIconName(type), kActivityIconAmber, size), parent);
    v->setFixedSize(size, size);
    return v;
}

// A panel of the presentation views: a rounded translucent card.
class RoundedPanel : public QWidget {
public:
    explicit RoundedPanel(QWidget* parent, QColor fill = kPanelFill, QColor border = Qt::transparent)
        : QWidget(parent), fill_(fill), border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill_);
        // A fully transparent border has alpha 0 and gets no pen at all. With a pen, the one-pixel
        // inset below leaves room for the outer half of the 1.5-wide stroke (0.75), which would
        // otherwise be cut at the widget's edge.
        p.setPen(border_.alpha() ? QPen(border_, 1.5) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }

private:
    QColor fill_, border_;
};

// A scroll area that asks for the height of all it holds, so a dialog is as
// tall as its content until the window is shorter.
class FullHeightScroll : public QScrollArea {
public:
    explicit FullHeightScroll(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        viewport()->setAutoFillBackground(false);
    }
    // The width the content is laid out at before the area has one of its own.
    void setHintWidth(int w) { hintWidth_ = w; }
    // Wrapped text grows taller as it gets narrower, so the height must be asked for at a definite
    // width. A hint width above zero comes first, then the viewport's own width, then the
    // content's preferred width. The returned width is still the content's own.
    QSize sizeHint() const override {
        const QWidget* w = widget();
        if (!w) return QScrollArea::sizeHint();
        const int width = hintWidth_ > 0 ? hintWidth_ : (viewport()->width() > 0 ? viewport()->width() : w->sizeHint().width());
        const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
        return {w->sizeHint().width(), h + 2};
    }
    // Kept small on purpose of the layout: it may squeeze the area below its content's height, and
    // the vertical scroll bar then takes over.
    QSize minimumSizeHint() const override { return {60, 60}; }

private:
    int hintWidth_ = 0;
};

}  // namespace

QString presentationActivityIconName(PowerPointActivityType type) {
    switch (type) {
    case PowerPointActivityType::multipleChoice: return QStringLiteral("quiz");
    case PowerPointActivityType::flipCard: return QStringLiteral("flip");
    case PowerPointActivityType::writePad: return QStringLiteral("edit_note");
    case PowerPointActivityType::readLesson: return QStringLiteral("menu_book");
    case PowerPointActivityType::gameLaunch: return QStringLiteral("sports_esports");
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so a
    // compiler that checks enum switches can point out a newly added type that lacks an icon.
    return QStringLiteral("quiz");
}

QColor presentationOptionColour(int position) {
    static const QColor colours[6] = {{5, 233, 168},   {255, 78, 120},  {64, 183, 255},
                                      {255, 210, 49},  {167, 139, 250}, {251, 146, 60}};
    // The remainder of a negative number is negative or zero in C++, so 6 is added and the
    // remainder taken again to keep the index within 0 to 5. Position 7 gives 1, and position -1
    // gives -1 + 6 = 5, the last colour.
    return colours[((position % 6) + 6) % 6];
}

// ---- the zoom-and-pan picture ----------------------------------------------------

SlidePanView::SlidePanView(Fit fit, double minZoom, QWidget* parent)
    : QWidget(parent), fit_(fit), minZoom_(minZoom), scaled_(new ScaledPicture(this)) {
    setObjectName(QStringLiteral("slidePanView"));
    setMinimumSize(80, 60);
    setCursor(Qt::OpenHandCursor);
}

void SlidePanView::setFit(Fit fit) {
    // LivePresentationSlideScreen calls this on each resize. Without the early return, the reset
    // below would throw away the viewer's zoom and pan whenever the window changed size, even with
    // the same fit.
    if (fit == fit_) return;
    fit_ = fit;
    zoom_ = 1.0;
    offset_ = {};
    update();
}

void SlidePanView::setPicture(const QImage& picture) {
    // The old picture stays on screen until this one is ready: no blank frame between.
    picture_ = picture;
    scaled_->setSource(picture);
    // Zoom and pan are kept when the picture changes, so someone zoomed in stays there on the next
    // slide. The new picture may have other proportions, hence the offset has to be brought back
    // within its edges.
    clampOffset();
    update();
}

void SlidePanView::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, minZoom_, kMaxZoom);
    // The spare room around the view depends on the zoom. After zooming out, an old offset could
    // leave the picture pulled away from an edge it should still cover.
    clampOffset();
    update();
}

// Where the picture lands in widget coordinates: centred, scaled by fit and zoom, then moved by
// offset_. A null picture or a view without size gives an empty rectangle, which also keeps the
// divisions below from meeting a zero.
QRectF SlidePanView::pictureRect() const {
    if (picture_.isNull() || width() <= 0 || height() <= 0) return {};
    const double sx = double(width()) / picture_.width(), sy = double(height()) / picture_.height();
    // Fit::inside takes the smaller ratio so the whole picture shows; the other mode fills the
    // width and may overflow in height. An 800x600 picture in an 800x400 view has ratios 1 and
    // 0.667: inside gives about 533x400, while full width gives 800x600 starting at y = -100.
    const double base = fit_ == Fit::inside ? std::min(sx, sy) : sx;
    const QSizeF size(picture_.width() * base * zoom_, picture_.height() * base * zoom_);
    const QPointF topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    return {topLeft + offset_, size};
}

void SlidePanView::clampOffset() {
    const QPointF want = offset_;
    // Cleared first so that a view without a picture ends with no pan. With a picture, only the
    // size of pictureRect() matters below, and the offset has no part in that.
    offset_ = {};
    if (picture_.isNull()) return;
    // A picture larger than the view moves as far as its own edges; a smaller one stays centred.
    const QRectF r = pictureRect();
    // Half of what sticks out is the furthest the centred picture may move either way. An 800x600
    // picture in an 800x400 view gives spareX 0 and spareY 100, so it can be dragged 100 pixels up
    // or down but not sideways. A smaller picture would give a negative spare, which max() turns
    // into 0.
    const double spareX = std::max(0.0, (r.width() - width()) / 2), spareY = std::max(0.0, (r.height() - height()) / 2);
    offset_ = {std::clamp(want.x(), -spareX, spareX), std::clamp(want.y(), -spareY, spareY)};
}

void SlidePanView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clampOffset();
}

void SlidePanView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    scaled_->draw(p, pictureRect());
}

void SlidePanView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch reports 120, so it counts as one step; finer devices give fractions of a
    // step, which pow() below handles smoothly. Scaling by a factor makes each notch feel alike at
    // any zoom: one notch turns 1.0 into 1.15, two into about 1.32.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    setZoom(zoom_ * std::pow(1.15, steps));
    event->accept();
}

void SlidePanView::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
    QWidget::mousePressEvent(event);
}

void SlidePanView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) return;
    // Adds only the movement since the last event, then moves the reference point. Because
    // clampOffset() drops whatever goes past the edge, turning back after an overshoot moves the
    // picture at once instead of first using up the excess.
    offset_ += event->position() - *dragFrom_;
    dragFrom_ = event->position();
    clampOffset();
    update();
}

void SlidePanView::mouseReleaseEvent(QMouseEvent* event) {
    // An empty dragFrom_ means no drag is under way, and mouseMoveEvent() does nothing until the
    // next press sets it.
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

// ---- the activity tile ---------------------------------------------------------

PresentationActivityTile::PresentationActivityTile(const ReceivedPresentationActivity& entry, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("activityTile"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(typeIcon(entry.activity.kind(), 26, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("activityTitle"));
    // Set to plain text before the text arrives, so that characters such as angle brackets in a
    // received title are shown as written and not read as markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setText(presentationActivityTitle(entry.activity));
    QFont tf = title_->font();
    tf.setPixelSize(15);
    tf.setBold(true);
    title_->setFont(tf);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, kViewInk);
    title_->setPalette(tp);
    subtitle_ = new ElidedLabel(this);
    subtitle_->setObjectName(QStringLiteral("activitySubtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setText(presentationActivitySubtitle(entry.activity));
    QFont sf = subtitle_->font();
    sf.setPixelSize(12);
    subtitle_->setFont(sf);
    QPalette sp = subtitle_->palette();
    sp.setColor(QPalette::WindowText, kViewDim);
    subtitle_->setPalette(sp);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // An activity without a slide number gets no label, and the title column takes that width too.
    // slideText() therefore has to check slide_ before reading it.
    if (entry.slideNumber) {
        slide_ = plainTextLabel(QStringLiteral("Slide ") + QString::number(*entry.slideNumber), 12, true, kViewDim, this);
        slide_->setObjectName(QStringLiteral("activitySlide"));
        row->addWidget(slide_);
    }
}

QString PresentationActivityTile::titleText() const { return title_->text(); }
QString PresentationActivityTile::subtitleText() const { return subtitle_->text(); }
QString PresentationActivityTile::slideText() const { return slide_ ? slide_->text() : QString(); }

void PresentationActivityTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void PresentationActivityTile::mouseReleaseEvent(QMouseEvent* event) {
    // The widget that took the press also gets the release, even when the pointer has left it.
    // Testing the position lets a user cancel a tap by dragging off the tile before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
    QWidget::mouseReleaseEvent(event);
}

// ---- the activity dialog -----------------------------------------------------------

PresentationActivityDialog::PresentationActivityDialog(QWidget* context, const PowerPointActivity& activity,
                                                       std::optional<qint64> slideNumber)
    : LayerDialog(context, kDialogBlue) {
    setObjectName(QStringLiteral("PresentationActivityDialog"));
    auto* v = new QVBoxLayout(card());
    v->setContentsMargins(20, 18, 20, 14);
    v->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(typeIcon(activity.kind(), 26, card()));
    title_ = plainTextLabel(powerPointActivityTypeLabel(activity.kind()), 18, true, Qt::white, card());
    title_->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title_, 1);
    if (slideNumber) {
        QLabel* slide = plainTextLabel(QStringLiteral("Slide ") + QString::number(*slideNumber), 13, true, kViewDim, card());
        slide->setObjectName(QStringLiteral("dialogSlide"));
        titleRow->addWidget(slide);
    }
    v->addLayout(titleRow);

    auto* scroll = new FullHeightScroll(card());
    // The dialog needs a height before the layout has given the scroll area a width. 420 is the
    // content width of a full-size card: cardWidth() adds 40 for the side margins of 20 each.
    scroll->setHintWidth(kDialogContentWidth);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(10);
    const QString meta = presentationActivityMeta(activity);
    // meta_ is made only when there is something to say, so an activity without it leaves no empty
    // gap at the top; metaText() checks for that case.
    if (!meta.isEmpty()) {
        meta_ = wrappedLabel(meta, 12, false, kViewDim, body);
        meta_->setObjectName(QStringLiteral("dialogMeta"));
        bv->addWidget(meta_);
    }
    const PresentationActivityBody content = presentationActivityBody(activity);
    heading_ = wrappedLabel(content.heading, 20, true, Qt::white, body);
    heading_->setObjectName(QStringLiteral("dialogHeading"));
    bv->addWidget(heading_);
    const int boxes = content.optionBoxes ? int(activity.options.size()) : 0;
    for (int i = 0; i < content.lines.size(); ++i) {
        QLabel* line = wrappedLabel(content.lines[i], 14, false, i < boxes ? Qt::white : kViewInk, body);
        line->setObjectName(i < boxes ? QStringLiteral("dialogOption") : QStringLiteral("dialogLine"));
        if (i < boxes) {
            line->setStyleSheet(QStringLiteral("QLabel{background:rgba(255,255,255,20);border:1px solid rgba(255,255,255,45);"
                                               "border-radius:10px;padding:8px 12px;}"));
        }
        lines_.append(line);
        bv->addWidget(line);
    }
    bv->addStretch(1);
    scroll->setWidget(body);
    // QScrollArea::setWidget() turns auto-fill on for the widget it is given, so it must be
    // switched off again after that call, or an opaque background would cover the dialog's blue
    // card.
    body->setAutoFillBackground(false);
    v->addWidget(scroll, 1);

    close_ = new QPushButton(QStringLiteral("Close"), card());
    close_->setObjectName(QStringLiteral("dialogClose"));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setMinimumHeight(36);
    close_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#81D4FA;border:none;font-size:15px;"
                                         "font-weight:700;padding:0 14px;}"));
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(close_, 0, Qt::AlignRight);
}

int PresentationActivityDialog::cardWidth(int layerWidth) const {
    // Leaves 32 pixels of the layer free and never goes below 1. A layer 1000 wide gives 460, one
    // 400 wide gives 368, and one 20 wide gives 1.
    return qMin(kDialogContentWidth + 40, qMax(1, layerWidth - 32));
}

QString PresentationActivityDialog::titleText() const { return title_->text(); }
QString PresentationActivityDialog::metaText() const { return meta_ ? meta_->text() : QString(); }
QString PresentationActivityDialog::headingText() const { return heading_->text(); }
QStringList PresentationActivityDialog::lineTexts() const {
    QStringList out;
    for (const QLabel* l : lines_) out << l->text();
    return out;
}

// ---- the multiple-choice view ---------------------------------------------------------

// One option: its letter in its colour, then its text on at most two lines.
class PresentationMcqView::OptionTile : public QWidget {
public:
    OptionTile(int position, const QString& text, double aspect, QWidget* parent)
        : QWidget(parent), position_(position), text_(text), aspect_(aspect) {
        setObjectName(QStringLiteral("optionTile"));
        setCursor(Qt::PointingHandCursor);
        // The vertical policy is Fixed so that spare height in the grid does not stretch the tile,
        // and the height-for-width flag makes the layout ask heightForWidth() for the height that
        // suits the column.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(96);
    }
    void setSelected(bool on) {
        if (on == selected_) return;
        selected_ = on;
        update();
    }
    bool selected() const { return selected_; }
    QColor colour() const { return presentationOptionColour(position_); }
    QString text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    // Keeps the given proportions but stays at least 44 tall so a narrow tile can still be tapped.
    // At aspect 3.8, a width of 200 gives 53, while a width of 96 would give 25 and is raised to
    // 44.
    int heightForWidth(int w) const override { return std::max(44, int(std::lround(w / aspect_))); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {96, heightForWidth(96)}; }
    // Called on a left-button tap; may be left empty. The tile does not change its own selection:
    // that comes back through setSelected().
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = colour();
        QColor fill = c;
        fill.setAlphaF(selected_ ? 0.30 : 0.14);
        p.setBrush(fill);
        p.setPen(selected_ ? QPen(c, 2) : QPen(QColor(255, 255, 255, 40), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);

        QFont letterFont = font();
        // The letter grows with the tile, within 16 to 30 pixels: a tile 53 high gets 26, and from
        // 60 upwards it stays at 30.
        letterFont.setPixelSize(std::clamp(height() / 2, 16, 30));
        letterFont.setWeight(QFont::ExtraBold);
        p.setFont(letterFont);
        p.setPen(c);
        const QString letter = presentationOptionLetter(position_);
        // The column is as wide as a "W" whatever the letter is, so the option texts start at the
        // same x in tiles of equal height.
        const int letterWidth = QFontMetrics(letterFont).horizontalAdvance(QStringLiteral("W"));
        const QRect letterBox(12, 0, letterWidth, height());
        p.drawText(letterBox, Qt::AlignVCenter | Qt::AlignLeft, letter);

        QFont textFont = font();
        textFont.setPixelSize(15);
        textFont.setBold(true);
        p.setFont(textFont);
        p.setPen(Qt::white);
        // The 22 taken off the width is the gap of 10 after the letter plus a right margin of 12.
        // max() keeps the box at least one pixel wide when the tile is very narrow.
        const QRect textBox(letterBox.right() + 10, 4, std::max(1, width() - letterBox.right() - 22), height() - 8);
        drawTwoLines(p, textBox, textFont);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    // The text on at most two lines, the second cut with "…" when the text goes on.
    void drawTwoLines(QPainter& p, const QRect& box, const QFont& f) const {
        const QFontMetrics fm(f);
        QTextLayout layout(text_, f);
        layout.beginLayout();
        QStringList lines;
        int start = 0;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before the line's length is read or the next line is created,
            // because this call is what decides where the text breaks.
            line.setLineWidth(box.width());
            start = line.textStart();
            if (lines.size() == 1) {
                // The second line is given all the remaining text, not just what would wrap into
                // it; that is how elidedText() knows something is left over and adds the "…".
                // simplified() folds line breaks and repeated spaces so the rest fits on one line.
                lines << fm.elidedText(text_.mid(start).simplified(), Qt::ElideRight, box.width());
                break;
            }
            lines << text_.mid(start, line.textLength()).trimmed();
        }
        layout.endLayout();
        const int lineHeight = fm.height();
        const int total = lineHeight * int(lines.size());
        // Centres the block as a whole. In a box at top 4 and 45 high with a line height of 18, a
        // single line starts at y = 17 and two lines start at y = 8.
        int y = box.top() + (box.height() - total) / 2;
        for (const QString& l : lines) {
            p.drawText(QRect(box.left(), y, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += lineHeight;
        }
    }

    int position_;
    QString text_;
    double aspect_;
    bool selected_ = false;
};

PresentationMcqView::PresentationMcqView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("presentationMcq"));
    panels_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    panels_->setContentsMargins(16, 16, 16, 16);
    panels_->setSpacing(16);

    slidePanel_ = new RoundedPanel(this, QColor(0, 0, 0, 90), QColor(0x22, 0xD3, 0xEE, 120));
    slidePanel_->setObjectName(QStringLiteral("mcqSlidePanel"));
    auto* sv = new QVBoxLayout(slidePanel_);
    sv->setContentsMargins(10, 10, 10, 8);
    sv->setSpacing(6);
    slideView_ = new SlidePanView(SlidePanView::Fit::inside, 1.0, slidePanel_);
    sv->addWidget(slideView_, 1);
    loading_ = plainTextLabel(QStringLiteral("Teacher slide is loading…"), 15, false, kViewDim, slidePanel_);
    loading_->setObjectName(QStringLiteral("slideLoading"));
    loading_->setAlignment(Qt::AlignCenter);
    // The loading text and the picture share this place with the same stretch. showSlide() keeps
    // exactly one of them visible, and a hidden widget takes no room in the layout.
    sv->addWidget(loading_, 1);
    caption_ = plainTextLabel(QString(), 13, true, kViewDim, slidePanel_);
    caption_->setObjectName(QStringLiteral("mcqCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    sv->addWidget(caption_);
    panels_->addWidget(slidePanel_, 5);

    activityScroll_ = new FullHeightScroll(this);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    activityPanel_ = new RoundedPanel(nullptr);
    activityPanel_->setObjectName(QStringLiteral("mcqActivityPanel"));
    auto* av = new QVBoxLayout(activityPanel_);
    av->setContentsMargins(16, 14, 16, 16);
    av->setSpacing(12);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    auto* ballot = new LWIconView(MaterialIcons::icon(QStringLiteral("ballot"), kActivityIconAmber, 24), activityPanel_);
    ballot->setFixedSize(24, 24);
    headingRow->addWidget(ballot);
    headingRow->addWidget(plainTextLabel(QStringLiteral("Multiple Choice"), 18, true, Qt::white, activityPanel_), 1);
    av->addLayout(headingRow);
    auto* divider = new QFrame(activityPanel_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:rgba(255,255,255,40);"));
    av->addWidget(divider);
    auto* instructionRow = new QHBoxLayout;
    instructionRow->setSpacing(10);
    QLabel* badge = plainTextLabel(QStringLiteral("Q"), 14, true, Qt::white, activityPanel_);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(28, 28);
    badge->setStyleSheet(QStringLiteral("background:#3B82F6;border-radius:14px;"));
    instructionRow->addWidget(badge, 0, Qt::AlignTop);
    instruction_ = new QLabel(activityPanel_);
    instruction_->setObjectName(QStringLiteral("mcqInstruction"));
    instruction_->setWordWrap(true);
    // The instruction is markup, since the choice is highlighted in a span. Anything from outside
    // put into it must be escaped first, as showActivity() does with the nickname.
    instruction_->setTextFormat(Qt::RichText);
    instruction_->setTextInteractionFlags(Qt::NoTextInteraction);
    instruction_->setStyleSheet(QStringLiteral("QLabel{color:#ECEFF1;font-size:15px;}"));
    instructionRow->addWidget(instruction_, 1);
    av->addLayout(instructionRow);
    grid_ = new QWidget(activityPanel_);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(12);
    av->addWidget(grid_);
    submit_ = new QPushButton(QStringLiteral("Submit"), activityPanel_);
    submit_->setObjectName(QStringLiteral("mcqSubmit"));
    submit_->setCursor(Qt::PointingHandCursor);
    submit_->setMinimumHeight(46);
    submit_->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;border:none;border-radius:14px;font-size:16px;font-weight:800;"
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #3B82F6,stop:1 #8B5CF6);}"
        "QPushButton:disabled{color:rgba(255,255,255,170);"
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #31507F,stop:1 #4F3F7F);}"));
    connect(submit_, &QPushButton::clicked, this, &PresentationMcqView::submitRequested);
    av->addWidget(submit_);
    problem_ = plainTextLabel(QString(), 13, true, kProblemRed, activityPanel_);
    problem_->setObjectName(QStringLiteral("mcqProblem"));
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    // Hidden rather than empty, so that it takes no height under the button until setProblem() is
    // given some text.
    problem_->hide();
    av->addWidget(problem_);
    av->addStretch(1);
    activityScroll_->setWidget(activityPanel_);
    activityPanel_->setAutoFillBackground(false);
    panels_->addWidget(activityScroll_, 3);
}

// Brings the whole panel in line with the given state, and can be called again after each tap or
// submission.
void PresentationMcqView::showActivity(const PresentationMcq& mcq, const QString& nickname) {
    const QString choice = mcq.activity().multiSelect ? QStringLiteral("choose one or more answers")
                                                      : QStringLiteral("choose only one answer");
    QString text;
    if (!nickname.isEmpty()) text = nickname.toHtmlEscaped() + QStringLiteral(", ");
    text += QStringLiteral("<span style=\"background:#FFD231;color:black;font-weight:800;\">&nbsp;") + choice +
            QStringLiteral("&nbsp;</span> and click Submit.");
    instruction_->setText(text);

    const QStringList options = mcq.shownOptions();
    // Tiles are kept while the number, order and texts of the options are unchanged, so a mere
    // change of selection only repaints. The casts to OptionTile hold because this method and
    // arrange() put nothing else in tiles_.
    bool same = tiles_.size() == options.size();
    for (int i = 0; same && i < options.size(); ++i) same = static_cast<OptionTile*>(tiles_[i])->text() == options[i];
    if (!same) {
        // Deleting a widget also takes it out of its layout, so the grid needs no separate
        // clean-up before the new tiles are added.
        qDeleteAll(tiles_);
        tiles_.clear();
        for (int i = 0; i < options.size(); ++i) {
            auto* tile = new OptionTile(i, options[i], landscape_ ? 3.8 : 3.3, grid_);
            tile->onTap = [this, i] { emit optionTapped(i); };
            // Two columns, filled row by row: option 3 goes to row 1, column 1, and the fifth
            // option (index 4) starts row 2 on its own.
            gridLayout_->addWidget(tile, i / 2, i % 2);
            tiles_.append(tile);
        }
    }
    for (int i = 0; i < tiles_.size(); ++i) static_cast<OptionTile*>(tiles_[i])->setSelected(mcq.isSelected(i));
    submit_->setText(mcq.submitted() ? QStringLiteral("Submitted") : QStringLiteral("Submit"));
    submit_->setEnabled(!mcq.submitted());
    // Only the cursor changes here. A tile goes on emitting optionTapped after submission, so
    // whether such a tap counts is for the receiver of the signal to decide.
    for (QWidget* t : tiles_) t->setCursor(mcq.submitted() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void PresentationMcqView::showSlide(const std::optional<SlideFeed::Slide>& slide, std::optional<qint64> activitySlide) {
    // A slide that has come without a picture counts as still loading. The early return below then
    // leaves the earlier picture and caption in place, only hidden.
    const bool has = slide && !slide->picture.isNull();
    slideView_->setVisible(has);
    loading_->setVisible(!has);
    caption_->setVisible(has);
    if (!has) return;
    // QImage copies that share their data have the same key, so repeated calls with one slide do
    // not restart the scaling.
    if (slideView_->picture().cacheKey() != slide->picture.cacheKey()) slideView_->setPicture(slide->picture);
    // The activity's own slide number comes first, then a presentation name that is not empty,
    // then a fixed word, so a visible picture has a caption.
    QString caption;
    if (activitySlide) caption = QStringLiteral("Slide ") + QString::number(*activitySlide);
    else if (slide->presentationName && !slide->presentationName->isEmpty()) caption = *slide->presentationName;
    else caption = QStringLiteral("PowerPoint");
    caption_->setText(caption);
}

void PresentationMcqView::setProblem(const QString& text) {
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

QString PresentationMcqView::instructionText() const {
    // Reads the markup through a scratch document to get the words as seen. The no-break spaces
    // that pad the highlight become ordinary ones and runs are folded, giving for instance "choose
    // only one answer and click Submit."
    QTextDocument doc;
    doc.setHtml(instruction_->text());
    return doc.toPlainText().replace(QChar(0xA0), QLatin1Char(' ')).simplified();
}

QStringList PresentationMcqView::optionTexts() const {
    QStringList out;
    for (int i = 0; i < tiles_.size(); ++i)
        out << presentationOptionLetter(i) + QStringLiteral("|") + static_cast<OptionTile*>(tiles_[i])->text();
    return out;
}

// isVisibleTo() tells whether the label would show if this view did, so the text can be read even
// while the view itself is not on screen.
QString PresentationMcqView::problemText() const { return problem_->isVisibleTo(this) ? problem_->text() : QString(); }
QString PresentationMcqView::captionText() const { return caption_->isVisibleTo(this) ? caption_->text() : QString(); }
QString PresentationMcqView::loadingText() const { return loading_->isVisibleTo(this) ? loading_->text() : QString(); }

void PresentationMcqView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void PresentationMcqView::arrange() {
    // A square view counts as tall. Without the check below, the tiles would be deleted and
    // rebuilt on each resize, not just when the orientation turns.
    const bool wide = width() > height();
    if (wide == landscape_ && panels_->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
    landscape_ = wide;
    panels_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    panels_->setStretch(0, 5);
    // Beside each other the slide and activity share the space 5 to 3; stacked, 5 to 4, which
    // gives the activity a little more.
    panels_->setStretch(1, wide ? 3 : 4);
    // The tiles' proportions follow the orientation.
    QStringList texts;
    // A tile's aspect is fixed when it is made, so a turn means new tiles. Texts and selection are
    // read out first because the old tiles are the only place this view keeps them.
    for (QWidget* t : tiles_) texts << static_cast<OptionTile*>(t)->text();
    QList<bool> selected;
    for (QWidget* t : tiles_) selected << static_cast<OptionTile*>(t)->selected();
    qDeleteAll(tiles_);
    tiles_.clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* tile = new OptionTile(i, texts[i], wide ? 3.8 : 3.3, grid_);
        tile->onTap = [this, i] { emit optionTapped(i); };
        tile->setSelected(selected[i]);
        gridLayout_->addWidget(tile, i / 2, i % 2);
        tiles_.append(tile);
    }
}

// ---- the live slide screen -----------------------------------------------------------

LivePresentationSlideScreen::LivePresentationSlideScreen(ClassroomSessionService* room, const SlideFeed::Slide& slide,
                                                         QWidget* parent)
    : PageFrame(parent) {
    setObjectName(QString::fromLatin1(kRouteName));
    // Comes before the changed signal is connected, since refresh() uses title_ and view_, which
    // do not exist yet. The call at the end of the constructor shows this first slide.
    feed_.seed(slide);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#appBar{background:black;}"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    QToolButton* back = barIconButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), bar);
    connect(back, &QToolButton::clicked, this, [this] {
        // Pops only while this page's route is on top. A second click, or one arriving when
        // another page has been pushed over it, would otherwise close the wrong page.
        if (LWNavigator* nav = navigatorOf(this); nav && nav->top() && nav->routeOf(this) == nav->top()) nav->pop();
    });
    row->addWidget(back);
    title_ = plainTextLabel(QString(), 18, true, Qt::white, bar);
    title_->setObjectName(QStringLiteral("title"));
    row->addWidget(title_, 1);
    column->addWidget(bar);
    view_ = new SlidePanView(SlidePanView::Fit::fullWidth, 0.8, this);
    column->addWidget(view_, 1);

    connect(&feed_, &SlideFeed::changed, this, &LivePresentationSlideScreen::refresh);
    // Without a room the page still works but stays on the slide it was opened with. Passing this
    // as the context ends the connection when the page is destroyed.
    if (room) {
        connect(room, &RoomGameSession::events, this, [this](const nlohmann::ordered_json& frame) {
            // value() throws on anything that is not an object, so that is tested first. The
            // default is a JSON value because a string default would throw when the field holds
            // another type; this way a number there simply compares unequal and the frame is
            // ignored.
            if (!frame.is_object() || frame.value("type", nlohmann::ordered_json()) != "classroom_game_event") return;
            if (frame.value("event", nlohmann::ordered_json()) != "presentation_slide") return;
            const auto data = frame.find("data");
            if (data != frame.end() && data->is_object()) feed_.take(*data);
        });
    }
    refresh();
}

QString LivePresentationSlideScreen::titleText() const { return title_->text(); }

void LivePresentationSlideScreen::refresh() {
    // A slide number wins over the presentation name, so slide 7 reads "Live Slide 7" even when
    // the name is known. With no current slide the title is plain and the picture is left as it
    // was.
    const std::optional<SlideFeed::Slide>& slide = feed_.current();
    QString title = QStringLiteral("Live Slide");
    if (slide && slide->slideNumber) title = QStringLiteral("Live Slide ") + QString::number(*slide->slideNumber);
    else if (slide && slide->presentationName && !slide->presentationName->isEmpty()) title = *slide->presentationName;
    title_->setText(title);
    if (slide && view_->picture().cacheKey() != slide->picture.cacheKey()) view_->setPicture(slide->picture);
}

void LivePresentationSlideScreen::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    // In a wide window the slide fills the width, and what overflows above and below can be
    // reached by dragging; in a tall or square one it is shown whole.
    view_->setFit(width() > height() ? SlidePanView::Fit::fullWidth : SlidePanView::Fit::inside);
}

void LivePresentationSlideScreen::paintEvent(QPaintEvent*) {
    // SlidePanView paints nothing outside its picture, so this black is what shows around a slide
    // that does not fill the view.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

}  // namespace quillon

#include "moc_presentation_views.cpp"
