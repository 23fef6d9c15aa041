/*
 * Builds the lead's controls for a connected presentation display, and a card that previews a
 * slide. The bar reads the room state only in its constructor: that one reading decides which
 * labels, buttons and chips exist and which buttons can act. Every press ends in the send callback
 * as a command name, with a JSON payload for chips and none for the other buttons. The preview
 * stands apart from this: it decodes its image once when built and then only paints it.
 */
#include "app/pages/classroom/display_control_bar.h"

#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/room/presentation_slide.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/classroom/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

const QColor kGrey(0x9E, 0xA7, 0xB3);
const QColor kBarGreen(0x4A, 0xDE, 0x80);
const QColor kLightRed(0xF8, 0x71, 0x71);
const QColor kBarCyan(0x22, 0xD3, 0xEE);
const QColor kYellow(0xFA, 0xCC, 0x15);
const QColor kLightGrey(0xCB, 0xD5, 0xE1);

// One known activity type with its look. The emoji is stored as UTF-8 bytes and must be read with
// fromUtf8. The colour is ARGB and is read with its alpha byte, so it has to start with FF to be
// opaque.
struct Row {
    const char* type;
    const char* emoji;
    const char* label;
    QRgb colour;
};

const Row kActivities[] = {
    {"multiple_choice", "📝", "Quiz", 0xFF60A5FA},
    {"flip_card", "🃏", "Flip", 0xFFA78BFA},
    {"write_pad", "✍", "Write", 0xFF34D399},
    {"read_lesson", "📖", "Read", 0xFFFBBF24},
};


// The array's length is deduced, so a table can grow without a count to keep in step. A type
// outside the table is still shown, under its own name in grey: "poll" would become "📌 poll".
template <std::size_t N>
DisplayChipInfo lookUp(const Row (&rows)[N], const QString& type, const QString& fallbackEmoji) {
    for (const Row& r : rows)
        if (type == QLatin1String(r.type))
            return {QString::fromUtf8(r.emoji), QString::fromUtf8(r.label), QColor::fromRgba(r.colour)};
    return {fallbackEmoji, type, kGrey};
}


// A chip of the activity and game row: emoji and label on its colour.
class ChipButton : public QPushButton {
public:
    // The style sheet needs the alpha inside the colour text, hence HexArgb for the fill and the
    // border: for 60A5FA at 0.15 the fill is #2660a5fa. The label uses the plain name and stays
    // opaque.
    ChipButton(const DisplayChipInfo& info, QWidget* parent) : QPushButton(parent), info_(info) {
        setText(info.emoji + QLatin1Char(' ') + info.label);
        setCursor(Qt::PointingHandCursor);
        QColor fill = info.colour;
        fill.setAlphaF(0.15);
        QColor border = info.colour;
        border.setAlphaF(0.4);
        setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:14px;color:%3;"
                                     "font-size:13px;font-weight:600;padding:5px 12px;}")
                          .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), info.colour.name()));
    }

private:
    DisplayChipInfo info_;
};

}  // namespace

DisplayChipInfo activityChipInfo(const QString& activityType) {
    return lookUp(kActivities, activityType, QStringLiteral("📌"));
}

// A game's chip is its descriptor's; a game type no game has shows its own name in grey.
DisplayChipInfo gameChipInfo(const QString& gameType) {
    if (const GameDescriptor* game = GameCatalog::byRoomId(gameType))
        return {game->chip.emoji, game->chip.label, game->chip.colour};
    return {QStringLiteral("🎮"), gameType, kGrey};
}

// ---- one button ----------------------------------------------------------------

DisplayButton::DisplayButton(QColor colour, QString icon, QString label, std::function<void()> action, QWidget* parent)
    : QWidget(parent), colour_(std::move(colour)), icon_(std::move(icon)), label_(std::move(label)),
      action_(std::move(action)) {
    setObjectName(QStringLiteral("displayButton"));
    // An empty action is what makes a button disabled: the cursor stays an arrow, press does
    // nothing and paintEvent dims it to 0.3. The widget's own enabled flag is not used.
    setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(label_);
}

void DisplayButton::press() {
    if (action_) action_();
}

QSize DisplayButton::sizeHint() const { return {64, 52}; }
QSize DisplayButton::minimumSizeHint() const { return {48, 52}; }

void DisplayButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the button counts, so sliding off before letting go cancels the press.
    if (rect().contains(event->position().toPoint())) press();
}

void DisplayButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(action_ ? 1.0 : 0.3);
    // The icon takes y 4 to 28 and the label y 30 to 50, which fits the 52 pixels of the size
    // hints. A different height hint needs these offsets changed too.
    MaterialIcons::icon(icon_, colour_, 24).paint(p, QRectF((width() - 24) / 2.0, 4, 24, 24));
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour_);
    p.drawText(QRectF(0, 30, width(), 20), Qt::AlignCenter,
               QFontMetrics(f).elidedText(label_, Qt::ElideRight, width()));
}

// ---- the bar -------------------------------------------------------------------

DisplayControlBar::DisplayControlBar(const ClassroomState& state, Send send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("displayControlBar"));
    const std::optional<PresentationState>& pres = state.presentation;
    // No presentation counts as not running, so the bar then shows the Edit mark and offers Start.
    const bool running = pres && pres->slideshowRunning;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* cast = new QLabel(this);
    cast->setPixmap(MaterialIcons::qicon(QStringLiteral("cast_connected"), kBarCyan, 20).pixmap(20, 20));
    top->addWidget(cast);
    const QString name = pres && !pres->name.isEmpty() ? pres->name : QStringLiteral("PPT Display Connected");
    header_ = plainTextLabel(name, 15, true, Qt::white, this);
    header_->setObjectName(QStringLiteral("displayName"));
    header_->setMinimumWidth(40);
    // With the Ignored policy a long presentation name cannot widen the bar; the label takes the
    // room left over by the marks beside it.
    header_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(header_, 1);
    live_ = plainTextLabel(running ? QStringLiteral("● Live") : QStringLiteral("● Edit"), 12, true, running ? kBarGreen : kLightRed,
                  this);
    live_->setObjectName(QStringLiteral("liveMark"));
    top->addWidget(live_);
    // Without a slide total there is no counter label: counter_ stays null, and counterText
    // answers an empty string.
    if (pres && pres->totalSlides > 0) {
        counter_ = plainTextLabel(QString::number(pres->slideNumber) + QStringLiteral(" / ") + QString::number(pres->totalSlides),
                         13, true, kBarCyan, this);
        counter_->setObjectName(QStringLiteral("slideCounter"));
        top->addWidget(counter_);
    }
    v->addLayout(top);

    // Makes the action for a command without a payload. The returned lambda outlives this
    // constructor, so it holds the type pointer by value; pass string literals only, since the
    // text is not copied until the press.
    auto command = [this](const char* type) {
        return [this, type] {
            if (send_) send_(QString::fromLatin1(type), std::nullopt);
        };
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // Buttons sit in the row in the order of these calls, all with the same stretch. An empty
    // action adds a dimmed button rather than leaving a gap, so the row keeps its five places in
    // every state.
    auto add = [&](QColor colour, const char* icon, const QString& label, std::function<void()> action) {
        auto* b = new DisplayButton(colour, QString::fromLatin1(icon), label, std::move(action), this);
        buttons_.append(b);
        row->addWidget(b, 1);
    };
    // The first place depends on the show: a Show button without an action while it runs, a Start
    // button that sends a command otherwise.
    if (running)
        add(kBarGreen, "videocam", QStringLiteral("Show"), {});
    else
        add(kBarGreen, "slideshow", QStringLiteral("Start"), command("slideshow.start"));
    // On slide 1, or with no presentation, Prev is dimmed; from slide 2 on it sends. Next, Click
    // and End have an action in every state.
    const bool canGoBack = pres && pres->slideNumber > 1;
    add(kLightGrey, "skip_previous", QStringLiteral("← Prev"), canGoBack ? command("slide.previous") : std::function<void()>());
    add(kYellow, "touch_app", QStringLiteral("Click"), command("slideshow.click"));
    add(kLightGrey, "skip_next", QStringLiteral("Next →"), command("slide.next"));
    add(kLightRed, "stop", QStringLiteral("End"), command("slideshow.end"));
    v->addLayout(row);

    if (pres && (!pres->activityTypes.isEmpty() || !pres->gameTypes.isEmpty())) {
        auto* chipsBox = new QWidget(this);
        chipsBox->setObjectName(QStringLiteral("displayChips"));
        auto* flow = new FlowLayout(chipsBox, 6);
        for (const QString& type : pres->activityTypes) {
            // The type is captured by value because the loop's reference points into the caller's
            // state, which need not live as long as the chip. The same holds for the game chips
            // below.
            QWidget* c = chip(activityChipInfo(type), [this, type] {
                if (send_) send_(QStringLiteral("activity.activate"), Json{{"type", type.toStdString()}});
            });
            flow->addWidget(c);
        }
        for (const QString& type : pres->gameTypes) {
            QWidget* c = chip(gameChipInfo(type), [this, type] {
                if (send_) send_(QStringLiteral("game.start"), Json{{"gameType", type.toStdString()}});
            });
            flow->addWidget(c);
        }
        v->addWidget(chipsBox);
        // Tied to the multiple-choice activity alone: with only flip_card in the list the chips
        // appear but this button does not, and closeAnswers_ is left unset.
        if (pres->activityTypes.contains(QStringLiteral("multiple_choice"))) {
            auto* close = new QPushButton(MaterialIcons::qicon(QStringLiteral("stop_circle"), QColor(0xB4, 0x23, 0x18), 18),
                                          QStringLiteral("Close Answers"), this);
            close->setObjectName(QStringLiteral("closeAnswers"));
            close->setMinimumHeight(38);
            close->setCursor(Qt::PointingHandCursor);
            close->setStyleSheet(QStringLiteral("QPushButton{background:#FDECEA;color:#B42318;border:none;"
                                                "border-radius:10px;font-size:14px;font-weight:700;}"));
            connect(close, &QPushButton::clicked, this, command("activity.close"));
            closeAnswers_ = close;
            v->addWidget(close);
        }
    }
}

// Creates a chip, wires its click and records it in chips_. The bar is its parent at first; adding
// it to a layout is left to the caller.
QWidget* DisplayControlBar::chip(const DisplayChipInfo& info, std::function<void()> action) {
    auto* c = new ChipButton(info, this);
    c->setObjectName(QStringLiteral("displayChip"));
    connect(c, &QPushButton::clicked, this, std::move(action));
    chips_.append(c);
    return c;
}

QString DisplayControlBar::headerText() const { return header_->text(); }
QString DisplayControlBar::liveText() const { return live_->text(); }
QString DisplayControlBar::counterText() const { return counter_ ? counter_->text() : QString(); }

// Matches the whole label, arrows included, as in "← Prev". Which labels exist depends on the
// state: "Start" is found only while no show runs, "Show" only while one does. Callers must expect
// null.
DisplayButton* DisplayControlBar::button(const QString& label) const {
    for (DisplayButton* b : buttons_)
        if (b->label() == label) return b;
    return nullptr;
}

void DisplayControlBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x22, 0xD3, 0xEE, 90), 1));
    p.setBrush(QColor(255, 255, 255, 18));
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn sharp and
    // not cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- the slide preview ----------------------------------------------------------

SlidePreview::SlidePreview(const QByteArray& image, std::optional<int> slideNumber,
                           std::optional<QString> presentationName, QWidget* parent)
    : QWidget(parent), picture_(decodeSlideImage(image)) {
    setObjectName(QStringLiteral("slidePreview"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // An empty child that only reserves 180 pixels in the layout; paintEvent reads its geometry
    // and draws the picture there. It lets the mouse through, so clicks on the picture reach the
    // preview itself.
    picture_area_ = new QWidget(this);
    picture_area_->setFixedHeight(180);
    picture_area_->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addWidget(picture_area_);
    // Either value is enough for a caption. Slide 3 without a name reads "Slide" on the left and
    // "Slide 3" on the right; a name without a number leaves the right label empty. With neither,
    // both label pointers stay null, which the two caption getters check for.
    if (slideNumber || presentationName) {
        auto* caption = new QWidget(this);
        caption->setObjectName(QStringLiteral("slideCaption"));
        auto* h = new QHBoxLayout(caption);
        h->setContentsMargins(12, 6, 12, 8);
        h->setSpacing(6);
        auto* icon = new QLabel(caption);
        icon->setPixmap(MaterialIcons::qicon(QStringLiteral("slideshow"), kLightGrey, 16).pixmap(16, 16));
        h->addWidget(icon);
        name_ = plainTextLabel(presentationName.value_or(QStringLiteral("Slide")), 13, false, kLightGrey, caption);
        name_->setObjectName(QStringLiteral("slideName"));
        name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(name_, 1);
        number_ = plainTextLabel(slideNumber ? QStringLiteral("Slide ") + QString::number(*slideNumber) : QString(), 13, true,
                        Qt::white, caption);
        number_->setObjectName(QStringLiteral("slideNumber"));
        h->addWidget(number_);
        v->addWidget(caption);
    }
}

QString SlidePreview::captionName() const { return name_ ? name_->text() : QString(); }
QString SlidePreview::captionNumber() const { return number_ ? number_->text() : QString(); }

void SlidePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(card, Qt::black);
    // The clip must be set before the picture is drawn, or its square corners would cover the
    // card's rounded ones.
    p.setClipPath(card);
    const QRect area = picture_area_->geometry();
    if (!picture_.isNull()) {
        // The whole slide stays visible, with the black card showing at the sides: an 800 x 600
        // picture in a 360 x 180 area becomes 240 x 180 and starts 60 pixels in.
        const QSize fitted = picture_.size().scaled(area.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                          fitted.width(), fitted.height()),
                    picture_);
    } else {
        // Reached when the bytes gave no picture; the caption is still shown, as it does not
        // depend on the image.
        MaterialIcons::icon(QStringLiteral("broken_image"), kGrey, 40)
            .paint(p, QRectF(area.center().x() - 20, area.center().y() - 20, 40, 40));
    }
}

}  // namespace quillon

#include "moc_display_control_bar.cpp"
