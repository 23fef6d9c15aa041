/*
 * Draws and lays out the home of the assessment edition. The first resize event makes the child
 * widgets and places them; a later one makes them anew only when the area changes between portrait
 * and landscape, and otherwise just places them again. In portrait everything lies on one
 * scrolling page, while in landscape the page holds the feature cards alone. Texts, colours and
 * fonts are read at paint time, so a change of language or theme needs a repaint and no new
 * widgets. Taps end in the host's navigate function with a feature key.
 */
#include "app/pages/dashboard/assessment_home.h"

#include "app/components/page_background/page_background.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/dashboard/home_pictures.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QApplication>

#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {

// Looks up the text for the language in force at the widget. When there are no localizations above
// it, `of` throws and the current ones, taken beforehand, stay in use, so the pair still gives a
// text outside a full widget tree.
QString pairAt(const QWidget* at, const char16_t* en, const char16_t* zh) {
    LWLocalizations loc = LWLocalizations::current();
    try {
        loc = LWLocalizations::of(at);
    } catch (const std::logic_error&) {
    }
    return loc.getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh));
}

// The size is cut to whole pixels and held at 1 or more, because Qt refuses a pixel size of zero
// or less.
QFont homeFont(double px, int weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(std::max(1, int(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The shadow is the same shape moved 2 px down, so callers shorten the rectangle by 2 at the
// bottom to keep it inside the widget. `lightAlpha` counts in the light theme; the dark one uses
// 0.12. The painter is left without a pen and with the fill as its brush.
void paintCard(QPainter& p, const QRectF& r, bool dark, double lightAlpha, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, dark ? 40 : 18));
    p.drawRoundedRect(r.translated(0, 2), radius, radius);
    QColor fill = Qt::white;
    fill.setAlphaF(dark ? 0.12 : lightAlpha);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// The heading over the feature grid.
class FeaturesHeading : public QWidget {
public:
    // Mouse presses pass through to the widget below, so a press on the heading still reaches the
    // home and clears the focus.
    explicit FeaturesHeading(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(homeFont(20, QFont::Bold));
        p.setPen(LoomworkTheme::of(this).primaryText());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, pairAt(this, u"Features", u"功能"));
    }
};

// Both layouts give the heading this height and count it when they place what comes below.
constexpr int kHeadingHeight = 28;

}  // namespace

// ---- header ----

HomeHeaderCard::HomeHeaderCard(bool compact, std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent), compact_(compact), onSettings_(std::move(onSettings)) {
    setObjectName(compact ? QStringLiteral("homeCompactHeader") : QStringLiteral("homeHeader"));
    // The picture is asked for at twice the side it is drawn at (88 for 44, 136 for 68), which
    // keeps it sharp on dense screens.
    icon_ = HomePictures::picture(QStringLiteral("assets/images/app_icon.png"), compact ? 44 * 2 : 68 * 2);
}

QString HomeHeaderCard::welcome() const { return pairAt(this, u"Welcome! 🎉", u"欢迎！🎉"); }
QString HomeHeaderCard::subtitle() const { return pairAt(this, u"Quillon Learning Platform", u"Quillon学习平台"); }

// Both the painting and the press test use this area, so the drawn gear and the place that reacts
// stay together. It is the icon with 8 px more on each side: at a compact width of 220 it runs
// from 180 to 218, with the icon from 188 to 210.
QRectF HomeHeaderCard::settingsArea() const {
    const double icon = compact_ ? 22 : 28;
    const double pad = compact_ ? 10 : 16;
    return QRectF(width() - pad - icon - 8, height() / 2.0 - icon / 2 - 8, icon + 16, icon + 16);
}

void HomeHeaderCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool dark = theme.isDark();
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -2);
    paintCard(p, card, dark, 0.92, compact_ ? 14 : 20);
    const double iconSide = compact_ ? 44 : 68;
    const double pad = compact_ ? 10 : 20;
    const QRectF icon(pad, card.center().y() - iconSide / 2, iconSide, iconSide);
    // The clip rounds the icon's corners; save and restore keep it from cutting the texts and the
    // gear drawn later.
    QPainterPath clip;
    clip.addRoundedRect(icon, iconSide * 0.22, iconSide * 0.22);
    p.save();
    p.setClipPath(clip);
    p.drawImage(icon, icon_);
    p.restore();
    const QRectF gear = settingsArea();
    const double left = icon.right() + (compact_ ? 10 : 16);
    // The texts end 4 px before the gear's area. In a compact card 220 wide they start at 64 and
    // get 180 - 4 - 64 = 112 px; a very narrow card gives 0, not a negative width.
    const double textW = std::max(0.0, gear.left() - 4 - left);
    if (compact_) {
        p.setFont(homeFont(17, QFont::Bold));
        p.setPen(theme.primaryText());
        p.drawText(QRectF(left, card.center().y() - 21, textW, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Quillon"));
        const QFont sub = homeFont(11);
        p.setFont(sub);
        p.setPen(theme.secondaryText());
        p.drawText(QRectF(left, card.center().y() + 1, textW, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(sub).elidedText(subtitle(), Qt::ElideRight, textW));
    } else {
        const QFont hello = homeFont(15, QFont::DemiBold);
        p.setFont(hello);
        p.setPen(dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xE6, 0x4A, 0x19));
        p.drawText(QRectF(left, card.center().y() - 40, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(hello).elidedText(welcome(), Qt::ElideRight, textW));
        p.setFont(homeFont(28, QFont::Bold));
        p.setPen(theme.primaryText());
        p.drawText(QRectF(left, card.center().y() - 20, textW, 34), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Quillon"));
        const QFont sub = homeFont(14);
        p.setFont(sub);
        p.setPen(theme.secondaryText());
        p.drawText(QRectF(left, card.center().y() + 15, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(sub).elidedText(subtitle(), Qt::ElideRight, textW));
    }
    const double g = compact_ ? 22 : 28;
    MaterialIcons::icon(QStringLiteral("settings"), theme.primaryText(), g)
        .paint(p, QRectF(gear.center().x() - g / 2, gear.center().y() - g / 2, g, g));
}

// A press outside the gear goes to the base class, which ignores it, so it travels up to the home
// and clears the focus there.
void HomeHeaderCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && settingsArea().contains(event->position()) && onSettings_) {
        onSettings_();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- quick tip ----

HomeQuickTipCard::HomeQuickTipCard(std::function<QString()> tip, QWidget* parent)
    : QWidget(parent), tip_(std::move(tip)) {
    setObjectName(QStringLiteral("homeQuickTip"));
}

QString HomeQuickTipCard::heading() const { return pairAt(this, u"Quick Tip", u"快速提示"); }

// Gives the height the layouts reserve for the tip at this width. A text that wraps to 34 px high
// needs 16 + 24 + 12 + 51 + 16 = 119. The tip is fetched on each call, so the result follows the
// language of the moment.
int HomeQuickTipCard::heightFor(int width) const {
    const QFontMetricsF m(homeFont(14));
    const QRectF text = m.boundingRect(QRectF(0, 0, std::max(1, width - 32), 10000), Qt::TextWordWrap, tip());
    // 16 around, the heading's 24, 12 below it, the text at a line height of 1.5.
    return int(std::ceil(16 + 24 + 12 + text.height() * 1.5 + 16));
}

void HomeQuickTipCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    paintCard(p, QRectF(rect()).adjusted(0, 0, 0, -2), theme.isDark(), 0.88, 16);
    MaterialIcons::icon(QStringLiteral("lightbulb"), theme.primary(), 22).paint(p, QRectF(16, 17, 22, 22));
    p.setFont(homeFont(16, QFont::Bold));
    p.setPen(theme.primaryText());
    p.drawText(QRectF(44, 16, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, heading());
    // Each line drawn by itself to keep the line height of 1.5.
    const QFont body = homeFont(14);
    // The font, the side margins of 16 and the factor 1.5 are also in heightFor; change them in
    // both places, or the reserved height no longer matches what is drawn.
    const QFontMetricsF m(body);
    p.setFont(body);
    p.setPen(theme.secondaryText());
    const double lineH = m.height() * 1.5;
    double y = 16 + 24 + 12;
    QString rest = tip();
    const double w = std::max(1, width() - 32);
    // Each round takes at least one character, so the loop ends even when the width is too small
    // for a single one. It also stops at the first line that would reach below the card.
    while (!rest.isEmpty() && y + m.height() <= height()) {
        // The longest start of the rest that fits, broken after a space where there is one.
        int n = rest.size();
        while (n > 1 && m.horizontalAdvance(rest.left(n)) > w) --n;
        // One character past the fit is searched too, so that a space right after the last fitting
        // word counts. If "good" fits from "good day", n goes from 4 to 5 and the next line starts
        // at "day". A text without spaces, such as Chinese, breaks where the width ends.
        if (n < rest.size()) {
            const int space = rest.left(n + 1).lastIndexOf(QLatin1Char(' '));
            if (space > 0) n = space + 1;
        }
        // The line is centred in its slot of 1.5 line heights, and trimming drops the space it was
        // broken after.
        p.drawText(QRectF(16, y + (lineH - m.height()) / 2, w, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   rest.left(n).trimmed());
        rest = rest.mid(n);
        y += lineH;
    }
}

// ---- feature card ----

HomeFeatureCard::HomeFeatureCard(FeatureInfo info, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), info_(std::move(info)), onTap_(std::move(onTap)) {
    // The key is read from the member, since the parameter has already been moved from. The name
    // becomes, for example, "featureCard_Oral".
    setObjectName(QStringLiteral("featureCard_") + info_.featureKey);
    setCursor(Qt::PointingHandCursor);
    picture_ = HomePictures::picture(info_.imageAsset, 512);
}

// Found anew on each call, so a repaint is enough to show the title in another language.
QString HomeFeatureCard::title() const {
    LWLocalizations loc = LWLocalizations::current();
    try {
        loc = LWLocalizations::of(this);
    } catch (const std::logic_error&) {
    }
    return loc.getVariableText(info_.titleEn, info_.titleZh);
}

void HomeFeatureCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset leaves room for the shadow, which reaches 3 px below the card and would otherwise
    // be cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(3, 2, -3, -5);
    const double radius = 16;
    QColor shadow = info_.color;
    shadow.setAlphaF(0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawRoundedRect(card.translated(0, 3), radius, radius);
    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    p.save();
    p.setClipPath(clip);
    // White shows where the picture is missing or transparent.
    p.fillRect(card, QColor(255, 255, 255));
    if (!picture_.isNull()) {
        // The picture fills the card without being distorted, and what sticks out is clipped
        // evenly on both sides. A square picture on a card of 200 by 150 is drawn 200 by 200,
        // losing 25 px at the top and 25 at the bottom.
        const QSizeF cover = QSizeF(picture_.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(card.center().x() - cover.width() / 2, card.center().y() - cover.height() / 2,
                           cover.width(), cover.height()),
                    picture_);
    }
    // The title bar: the picture behind it softened (drawn small, then large), under white at 55 %.
    const double barH = std::min(card.height() * 0.4, 44.0);
    // The bar takes 40 % of the card's height up to 44 px: a card 100 high gets 40, one 150 high
    // gets 44.
    const QRectF bar(card.left(), card.bottom() - barH, card.width(), barH);
    if (!picture_.isNull()) {
        // This must be the same rectangle as the sharp picture's above, or the softened strip
        // would not line up with the picture around it.
        const QSizeF cover = QSizeF(picture_.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF drawn(card.center().x() - cover.width() / 2, card.center().y() - cover.height() / 2,
                           cover.width(), cover.height());
        constexpr double kShrink = 6;
        // A bar of 194 by 44 becomes an image of 32 by 7. At least one pixel is kept each way,
        // because a QImage with an empty side is null and cannot be painted on.
        QImage soft(std::max(1, int(bar.width() / kShrink)), std::max(1, int(bar.height() / kShrink)),
                    QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is filled before the picture goes over it.
        soft.fill(Qt::white);
        QPainter sp(&soft);
        sp.setRenderHint(QPainter::SmoothPixmapTransform);
        // With the scale set first, the translation works in the card's coordinates: the bar's
        // corner lands on the image's origin and everything is then shrunk by 6.
        sp.scale(1 / kShrink, 1 / kShrink);
        sp.translate(-bar.topLeft());
        sp.drawImage(drawn, picture_);
        // The painter has to let go of the image before the image is drawn.
        sp.end();
        p.drawImage(bar, soft);
    }
    p.fillRect(bar, QColor(255, 255, 255, 140));
    const QFont f = homeFont(20, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(0x21, 0x21, 0x21));
    p.drawText(bar.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(title(), Qt::ElideRight, std::max(0.0, bar.width() - 24)));
    // Takes the clip away, so that the border's smooth edge is not cut by it.
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(117, 117, 117), 2));
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

// The tap counts when the button goes down, anywhere on the widget. Without a callback the press
// goes on to the parent.
void HomeFeatureCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onTap_) {
        onTap_();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- the home ----

AssessmentHome::AssessmentHome(Host host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    // No children are made here, as their parents depend on the area's shape. Until the first
    // resize event, header(), quickTip() and banner() give null and featureCards() is empty.
    setObjectName(QStringLiteral("AssessmentHome"));
}

// The order here is the order in the grid, and each last string is the key handed to the host's
// navigate function on a tap.
QList<FeatureInfo> AssessmentHome::buildFeatures() {
    return {
        {QStringLiteral("Oral Practice"), QStringLiteral("口语练习"), QColor(255, 152, 0),
         QStringLiteral("assets/images/oral.png"), QStringLiteral("Oral")},
        {QStringLiteral("Composition"), QStringLiteral("作文"), QColor(33, 150, 243),
         QStringLiteral("assets/images/composition.png"), QStringLiteral("Composition")},
        {QStringLiteral("Oral Test"), QStringLiteral("口语测试"), QColor(76, 175, 80),
         QStringLiteral("assets/images/oralexam.png"), QStringLiteral("OralAnswerTest")},
    };
}

// Width to height, so a larger number makes a lower card: 180 px wide gives a height of 120 at
// 1.5. The landscape layout uses two columns and therefore 1.5; the portrait one gets 1.3 with two
// columns and 1.1 with three.
double AssessmentHome::cardRatioFor(bool compact, int columns) {
    if (!compact) return columns < 3 ? 1.3 : 1.1;
    if (columns < 3) return 1.5;
    return columns == 3 ? 2.0 : 2.2;
}

// The same pair is written in FeaturesHeading, which paints it; change both together.
QString AssessmentHome::featuresHeading() const { return pairAt(this, u"Features", u"功能"); }

// Asks for repaints alone: no widget is made or moved here.
void AssessmentHome::rebuild() {
    for (QWidget* w : findChildren<QWidget*>()) w->update();
    update();
}

// An area of 1000 by 800 is landscape, since 1000 is over 960; one of 900 by 800 is portrait.
bool AssessmentHome::isLandscapeArea(QSize size) { return size.width() > 1.2 * size.height(); }

void AssessmentHome::build() {
    landscape_ = isLandscapeArea(size());
    // Within the same shape the widgets stay, and with them the scroll position; the layout
    // functions then adapt them to the new size.
    if (built_ && builtLandscape_ == landscape_) return;
    built_ = true;
    builtLandscape_ = landscape_;
    // Deleting the scroll area deletes the page and all on it. In portrait that includes the
    // header, tip and heading, whose QPointers turn null, so the deletes below do nothing; in
    // landscape they belong to the home and are deleted one by one.
    delete scroll_.data();
    delete header_.data();
    delete tip_.data();
    delete headingBox_.data();
    delete banner_.data();
    // The cards went with the page, and these are plain pointers that would now dangle.
    cards_.clear();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("homeScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout functions size the page themselves, as they work out the scroll bar's share of
    // the width.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    page_ = new QWidget;
    scroll_->setWidget(page_);
    // The scroll area fills what it holds; the home's background shows through instead.
    page_->setAutoFillBackground(false);
    // In landscape the header, tip and heading stand still on the home; in portrait they scroll
    // with the page.
    QWidget* top = landscape_ ? static_cast<QWidget*>(this) : page_;
    // Copied into the children's callbacks. The children belong to the home, so `this` outlives
    // them, and the host's function is looked up at the tap.
    const auto navigate = [this](const QString& key) {
        if (host_.navigate) host_.navigate(key);
    };
    header_ = new HomeHeaderCard(landscape_, [navigate] { navigate(QStringLiteral("Settings")); }, top);
    tip_ = new HomeQuickTipCard(host_.tip, top);
    headingBox_ = new FeaturesHeading(top);
    for (const FeatureInfo& f : buildFeatures()) {
        // A copy of its own for the lambda, because `f` refers to a temporary list that is gone
        // after the loop.
        const QString key = f.featureKey;
        cards_ << new HomeFeatureCard(f, [navigate, key] { navigate(key); }, page_);
    }
    // The banner is asked to be compact below tablet size. The host may return none, which the
    // layout allows for.
    if (landscape_ && host_.makeBanner) {
        banner_ = host_.makeBanner(!ResponsiveContextX::isTabletUp(this),
                                   [navigate] { navigate(QStringLiteral("MyWorld")); }, this);
        if (banner_) banner_->show();
    }
    // Children added to a parent that is already visible stay hidden until they are shown.
    for (QWidget* w : {static_cast<QWidget*>(scroll_.data()), static_cast<QWidget*>(header_.data()),
                       static_cast<QWidget*>(tip_.data()), headingBox_.data()})
        w->show();
    for (HomeFeatureCard* c : cards_) c->show();
}

// Rows are rounded up: three cards in two columns make (3 + 1) / 2 = 2. At width 340, spacing 14
// and ratio 1.3 a card is 163 by about 125.4, so the grid needs 265. The sums must match those of
// placeGrid, or the page ends too early or too late.
int AssessmentHome::gridHeight(int width, int columns, double ratio, int spacing) const {
    const int rows = int((cards_.size() + columns - 1) / columns);
    const double cardW = (width - spacing * (columns - 1)) / double(columns);
    return int(std::ceil(rows * (cardW / ratio) + (rows - 1) * spacing));
}

// Fills row by row, in the page's coordinates. toAlignedRect rounds outwards to whole pixels, so a
// card with a fractional size is not cut.
void AssessmentHome::placeGrid(int left, int top, int width, int columns, double ratio, int spacing) {
    const double cardW = (width - spacing * (columns - 1)) / double(columns);
    const double cardH = cardW / ratio;
    for (int i = 0; i < cards_.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        cards_[i]->setGeometry(QRectF(left + col * (cardW + spacing), top + row * (cardH + spacing), cardW, cardH)
                                   .toAlignedRect());
    }
}

void AssessmentHome::layoutPortrait() {
    scroll_->setGeometry(rect());
    columns_ = width() >= 600 ? 3 : 2;
    ratio_ = cardRatioFor(false, columns_);
    // Twice: the first pass tells whether a scroll bar takes its share of the width.
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    int w = width();
    for (int pass = 0; pass < 2; ++pass) {
        // The side margins are 24 each.
        const int cw = std::max(0, w - 48);
        int y = 24;
        header_->setGeometry(24, y, cw, header_->cardHeight());
        y += header_->cardHeight() + 32;
        headingBox_->setGeometry(24, y, cw, kHeadingHeight);
        y += kHeadingHeight + 16;
        placeGrid(24, y, cw, columns_, ratio_, 14);
        y += gridHeight(cw, columns_, ratio_, 14);
        const int th = tip_->heightFor(cw);
        // The tip sits at the bottom when there is room, else 16 below the grid. In a height of
        // 900 a tip of 120 goes to 756 if the grid ends at 500, and the page is then exactly 900
        // high.
        const int tipTop = std::max(y + 16, height() - 24 - th);
        tip_->setGeometry(24, tipTop, cw, th);
        page_->resize(w, tipTop + th + 24);
        // Everything fits, so no scroll bar takes width. Otherwise the second round lays it all
        // out narrower, where the cards get lower and the tip may wrap into more lines.
        if (page_->height() <= height()) break;
        w = std::max(0, width() - bar);
    }
}

void AssessmentHome::layoutLandscape() {
    columns_ = 2;
    ratio_ = cardRatioFor(true, columns_);
    const int left = 20;
    const int top = 12;
    const int bottom = height() - 12;
    header_->setGeometry(left, top, 220, header_->cardHeight());
    const int th = tip_->heightFor(220);
    // QRect's bottom() is the last row inside, one less than the edge, so 13 here leaves a gap of
    // 12. The tip stands at the bottom unless the header would overlap it.
    const int tipTop = std::max(header_->geometry().bottom() + 13, bottom - th);
    tip_->setGeometry(left, tipTop, 220, th);
    const int x0 = left + 220 + 16;
    const int rw = std::max(0, width() - x0 - 20);
    int y = top;
    if (banner_) {
        // A widget without a layout has no valid size hint; its own size serves then. The banner
        // is held to the right column's width and aligned to its right edge.
        QSize s = banner_->sizeHint();
        if (!s.isValid()) s = banner_->size();
        s = s.boundedTo(QSize(rw, height()));
        banner_->setGeometry(x0 + rw - s.width(), top, s.width(), s.height());
        banner_->raise();
        y += s.height() + 8;
    }
    headingBox_->setGeometry(x0, y, rw, kHeadingHeight);
    y += kHeadingHeight + 8;
    const int gridBox = std::max(0, bottom - y);
    scroll_->setGeometry(x0, y, rw, gridBox);
    int w = rw;
    // Only the cards scroll here, so one comparison tells whether the scroll bar's width has to
    // come off.
    if (gridHeight(w, columns_, ratio_, 10) > gridBox)
        w = std::max(0, rw - scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_));
    placeGrid(0, 0, w, columns_, ratio_, 10);
    // The page is at least as high as the visible box, even when the cards fill less.
    page_->resize(w, std::max(gridHeight(w, columns_, ratio_, 10), gridBox));
}

void AssessmentHome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Has to come before the layouts: it sets landscape_ and makes the widgets they place.
    build();
    if (landscape_)
        layoutLandscape();
    else
        layoutPortrait();
}

void AssessmentHome::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (host_.appState)
        PageBackground::decorationAt(*host_.appState, this).paint(p, rect());
    else
        p.fillRect(rect(), LoomworkTheme::of(this).secondaryBackground());
}

// focusWidget() is the application's, so a field outside the home loses its focus too.
void AssessmentHome::mousePressEvent(QMouseEvent* event) {
    // A tap no control takes removes the keyboard focus.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon

#include "moc_assessment_home.cpp"
