/*
 * Paints the dark page behind the completion screens and makes the pieces they are built from. The
 * base constructor copies the game context and creates the confetti layer, then the screen's own
 * constructor builds its content through retranslate(). Each show builds the content again, and so
 * does a language change after the first show. Newer child widgets lie above older ones, so the
 * confetti layer has to be raised after every build.
 */
#include "app/custom_code/widgets/multiplayer_completion/completion_page.h"

#include "app/loomwork/widget_util/widget_helpers.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quillon {

// Alpha is written on the same 0 to 255 scale as the other channels: 0xFF7C4DFF with its alpha set
// to 0.25 becomes "rgba(124, 77, 255, 64)".
QString cssColour(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

CompletionAvatar::CompletionAvatar(double size, QWidget* parent) : QWidget(parent), size_(size) {
    // A fractional size is rounded up so that the picture is not cut off: 40.5 takes a square of
    // 41, and paintEvent() still draws 40.5 of it.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

QImage CompletionAvatar::picture(int side) {
    // A side of 0 or less would make a null image, which cannot be painted on.
    side = std::max(1, side);
    // The scoreboard draws one per row on every frame: each size is drawn once.
    static QHash<int, QImage> drawn;
    if (const auto it = drawn.constFind(side); it != drawn.constEnd()) return *it;
    // The table holds at most 17 sizes; the next new size empties it first. Pictures already
    // handed out stay valid, because a QImage shares its pixels by reference count.
    if (drawn.size() > 16) drawn.clear();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    // The clip comes before both the fill and the mascot, so both are cut to the circle and the
    // corners stay transparent.
    p.setClipPath(circle);
    p.fillRect(image.rect(), QColor(0xFF, 0xF8, 0xE1));
    paintPandaPose(p, QRectF(0, 0, side, side), PandaPose::neutral);
    p.end();
    drawn.insert(side, image);
    return image;
}

void CompletionAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    // The picture is asked for in device pixels to stay sharp on a scaled display: size 45 at a
    // ratio of 1.5 is 67.5, so a side of 68 is drawn and fitted into the 45 by 45 rectangle.
    QImage image = picture(int(std::ceil(size_ * dpr)));
    // This changes only the local copy: QImage detaches on a write, so the cached picture is left
    // as it was.
    image.setDevicePixelRatio(dpr);
    p.drawImage(QRectF(0, 0, size_, size_), image);
}

CompletionPage::CompletionPage(const GameContext& game, const ConfettiOptions& burst, QWidget* parent)
    : QWidget(parent), game_(game) {
    setAttribute(Qt::WA_StyledBackground, false);
    _confettiController = new CompletionConfetti(game_, burst, this);
}

QString CompletionPage::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// Puts a pair of marks through text(), so the answer agrees with the language the page's other
// texts are picked in.
bool CompletionPage::chinese() const { return text(u"en", u"zh") == QStringLiteral("zh"); }

void CompletionPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Before the first show there is no need to rebuild, since showEvent() does it anyway.
    if (event->type() == QEvent::LanguageChange && built_) retranslate();
}

void CompletionPage::showEvent(QShowEvent* event) {
    // The language is that of the window the screen is shown in.
    retranslate();
    built_ = true;
    _confettiController->raise();
    QWidget::showEvent(event);
}

void CompletionPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1A, 0x23, 0x7E));
    g.setColorAt(1, QColor(0x0E, 0x14, 0x22));
    p.fillRect(rect(), g);
}

QLabel* CompletionPage::label(const QString& text, int pixelSize, bool bold, QColor colour, QWidget* parent) {
    QLabel* l = plainTextLabel(text, pixelSize, bold, colour, parent);
    l->setAlignment(Qt::AlignCenter);
    // Wrapping lets a long text grow downwards instead of forcing the column wider.
    l->setWordWrap(true);
    return l;
}

QWidget* CompletionPage::chipRow(const QList<RewardChip>& chips, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("RewardChips"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // This stretch and the one after the loop share the spare width equally, which centres the
    // chips. With no chips the row is still returned, just without labels.
    layout->addStretch(1);
    for (const RewardChip& chip : chips) {
        auto* l = new QLabel(row);
        l->setObjectName(QStringLiteral("RewardChip"));
        l->setTextFormat(Qt::PlainText);
        l->setText(chip.emoji + u' ' + chip.text);
        QFont f = l->font();
        f.setPixelSize(16);
        f.setBold(true);
        l->setFont(f);
        QColor fill = chip.colour;
        // The chip's one colour serves twice, thin for the fill (alpha 64 of 255) and stronger for
        // the border (153 of 255).
        fill.setAlphaF(0.25);
        QColor border = chip.colour;
        border.setAlphaF(0.6);
        l->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border: 1px solid %2; "
                                        "border-radius: 16px; padding: 6px 14px; }")
                             .arg(cssColour(fill), cssColour(border)));
        layout->addWidget(l);
    }
    layout->addStretch(1);
    return row;
}

// A transparent scroll area filling the page, holding a column at most 480 wide.
QPushButton* CompletionPage::actionButton(const char* name, const std::function<void()>& action) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [&action] {
        if (action) action();
    });
    return b;
}

QWidget* CompletionPage::scoreBox(int score, int pixelSize, QColor pointsColour, const QString& css,
                                  QWidget* parent) const {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ScoreBox"));
    // Has the style sheet's background and border painted on this plain QWidget. The sheet finds
    // the box by the object name set above, so the name and the callers' #ScoreBox selector must
    // change together.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(css);
    auto* column = new QVBoxLayout(box);
    column->addWidget(label(QString::number(score), pixelSize, true, Qt::white, box));
    column->addWidget(label(text(u"points", u"分"), 14, false, pointsColour, box));
    return box;
}

QVBoxLayout* CompletionPage::scrollingColumn(QWidget*& content) {
    QWidget* page = this;
    // The page's layout is made once and used again by later builds, because a widget takes only
    // one layout; deleting the old scroll area removes it from this layout.
    if (!page->layout()) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget(scroll);
    auto* outer = new QHBoxLayout(inner);
    // The column and its side stretches share the width 1:4:1 until the column reaches 480.
    // Leaving margins aside, a width of 600 gives the column 400, while 900 gives it 480 and the
    // sides the rest.
    outer->addStretch(1);
    auto* columnHolder = new QWidget(inner);
    columnHolder->setMaximumWidth(480);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    outer->addWidget(columnHolder, 4);
    outer->addStretch(1);
    scroll->setWidget(inner);
    page->layout()->addWidget(scroll);
    content = scroll;
    // Stretch above the content; a caller that adds another after its last widget gets the content
    // centred vertically.
    column->addStretch(1);
    return column;
}

}  // namespace quillon

#include "moc_completion_page.cpp"
