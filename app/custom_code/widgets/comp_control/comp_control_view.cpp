// The composition control's two sides: what each shows and which actions are
// enabled when. The flows live in comp_control.cpp.
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/loomwork/controls/material_icons.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/comp_control/comp_action_chip.h"
#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/widgets/comp_control/comp_band.h"
#include "app/custom_code/widgets/comp_control/comp_gradient_bar.h"
#include "app/custom_code/widgets/comp_control/comp_score_bar.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/status_colours.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The #rrggbb form for style sheets; it drops the alpha, so a see-through colour comes out opaque.
QString rgb(const QColor& c) { return c.name(QColor::HexRgb); }

// Makes a flat button for the coloured header bars, white on a translucent fill so that it shows
// on whatever gradient lies behind. The parent owns it; the caller adds the icon or text and the
// click handler.
QToolButton* headerButton(QWidget* parent, const QString& text = {}) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; border: 1px solid rgba(255,255,255,120);"
                       " border-radius: 12px; padding: 2px 6px; background: rgba(255,255,255,40); }"));
    return b;
}

// The object name does two jobs: the selector keeps the background off the labels and fields
// inside the card, and styleCards() finds the cards by it. The white set here is only a start,
// replaced by the theme's surface colour.
QFrame* card(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("compCard"));
    f->setStyleSheet(QStringLiteral("#compCard { background: white; border-radius: 12px; }"));
    return f;
}

}  // namespace

// Subtracts the fixed parts of the results side from its height and keeps the rest between 80 and
// 600. Without results the fixed parts are 68 + 54 = 122, so a side of 500 leaves 378, one of 150
// would leave 28 and gets 80, and one of 800 would leave 678 and gets 600. With results the three
// score bars, their gaps and margins and another 6 come off as well.
int CompControl::resultAreaHeight(int sideHeight, bool withResults) {
    const int bars = withResults ? 3 : 0;
    // The 5 and the 16 repeat the spacing and the top and bottom margins (8 + 8) of the score
    // panel in buildResultsSide(), and the 68 below is its header's fixed height. Change them
    // together, or the computed height no longer fits the side.
    int fixed = bars > 0 ? bars * CompScoreBar::kHeight + (bars - 1) * 5 + 16 : 0;
    fixed += 68;
    if (withResults) fixed += 6;
    fixed += 54;
    return std::clamp(sideHeight - fixed, 80, 600);
}

// Builds the control once. The order matters: both sides must exist and the outer layout must be
// installed before applyLayout(), which moves the sides into a holder and adds that holder to
// layout(). It also ends in refresh(), so the flows and the filled-in services have to be in place
// before this runs.
void CompControl::buildUi() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    setAutoFillBackground(true);
    // Only the window colour is the control's own: the rest follows the theme.
    QPalette pal;
    pal.setResolveMask(0);
    pal.setColor(QPalette::Window, theme.primaryBackground());
    setPalette(pal);

    inputSide_ = buildInputSide();
    resultsSide_ = buildResultsSide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    applyLayout();
    // The cards come last because the sides are built without a parent: findChildren() can reach
    // the cards only after applyLayout() has placed the sides under this control.
    styleCards();
}

// Chooses the layout from the screen, not from the control's own width, and rebuilds the holder
// only when the choice changes. It is called on every resize, so the usual path is the early
// return, which merely renews the input side's share: a width of 1000 gives 460, one of 1024 gives
// 471 after the fraction is cut.
void CompControl::applyLayout() {
    const bool wide = services_.screenShortSide() >= 600;
    // layoutKnown_ makes the first call build a holder even when the choice equals wide_'s initial
    // value of true.
    if (layoutKnown_ && wide == wide_) {
        if (wide_) inputSide_->setFixedWidth(static_cast<int>(width() * 0.46));
        return;
    }
    layoutKnown_ = true;
    wide_ = wide;
    // Take both sides out of whatever holds them before the holder goes.
    inputSide_->setParent(nullptr);
    // A widget deletes its children, so a side still inside the old holder would be destroyed with
    // it, and the many pointers to its parts would dangle.
    resultsSide_->setParent(nullptr);
    // On the first call this is null and deleting it does nothing. When the holder was a flip
    // card, _flipCardKey is a QPointer and turns null by itself, so it stays null while the wide
    // layout is in use.
    delete sidesHolder_;
    sidesHolder_ = nullptr;
    // A new holder starts from the input side, so the flag must not carry over from the old one.
    _showingResults = false;
    if (wide) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        inputSide_->setFixedWidth(static_cast<int>(width() * 0.46));
        h->addWidget(inputSide_);
        auto* divider = new QFrame(row);
        divider->setFixedWidth(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(rgb(LoomworkTheme::of(this).alternate())));
        h->addWidget(divider);
        // The stretch gives the results side all the width that the fixed input side and the
        // divider leave.
        h->addWidget(resultsSide_, 1);
        // Taking a widget out of its parent hides it, and showing the new holder would not bring
        // it back, so both sides are shown explicitly.
        inputSide_->show();
        resultsSide_->show();
        sidesHolder_ = row;
    } else {
        // Undoes the fixed width of the wide layout, which sets both the minimum and the maximum.
        // Without this the input face would stay at 46 percent of an earlier width inside the flip
        // card.
        inputSide_->setMinimumWidth(0);
        inputSide_->setMaximumWidth(QWIDGETSIZE_MAX);
        _flipCardKey = new FlipCard(inputSide_, resultsSide_, Qt::Horizontal, 400, false, this);
        sidesHolder_ = _flipCardKey;
    }
    layout()->addWidget(sidesHolder_);
    sidesHolder_->show();
    // The icon depends on the layout alone, so it is set here and not in refresh().
    placeholderIcon_->setPixmap(
        MaterialIcons::qicon(wide_ ? QStringLiteral("note") : QStringLiteral("hourglass_empty"), Qt::gray, 56)
            .pixmap(56, 56));
    // The placeholder's wording and the Back action depend on wide_, so the parts are read again
    // after every change of layout.
    refresh();
}

// Repaints the cards of both sides in the theme's current surface colour. A card that already
// carries the same sheet is skipped, so repeated calls do not make Qt restyle it and everything in
// it. Before the sides are placed the search finds nothing, and the call has no effect.
void CompControl::styleCards() {
    const QString style = QStringLiteral("#compCard { background: %1; border-radius: 12px; }")
                              .arg(LoomworkTheme::of(this).secondaryBackground().name());
    for (QFrame* f : findChildren<QFrame*>(QStringLiteral("compCard")))
        if (f->styleSheet() != style) f->setStyleSheet(style);
}

// A palette change is the sign that the theme's colours may differ, so the cards are coloured
// again. Setting the palette in buildUi() can also bring control here, before there are cards to
// find.
void CompControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) styleCards();
}

void CompControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize may arrive before buildUi() has made the sides; the null checks here and below let
    // it pass.
    if (inputSide_) applyLayout();
    // The result area's height follows the control's, so the action row
    // stands where it will stay (not where the first size put it).
    if (resultArea_) resultArea_->setMaximumHeight(resultAreaHeight(height(), hasResults()));
}

// Builds the input side as a widget without a parent; applyLayout() places it and can later move
// it. Texts are left empty because retranslate() sets them, and Upload and Evaluate get their
// actions in refresh(), since these depend on whether a flow is running.
QWidget* CompControl::buildInputSide() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    // Header.
    auto* header = new CompGradientBar(QColor(255, 107, 107), QColor(255, 171, 118), side);
    auto* row = new QHBoxLayout(header);
    // Tight enough that the chips keep their size on the narrowest wide side.
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    // The home button exists only when a handler was given; otherwise homeButton_ stays null, so
    // users of homeButton() must expect that.
    if (onHome_) {
        homeButton_ = headerButton(header);
        homeButton_->setIcon(MaterialIcons::qicon(QStringLiteral("home"), Qt::white, 18));
        connect(homeButton_, &QToolButton::clicked, this, [this] {
            if (onHome_) onHome_();
        });
        row->addWidget(homeButton_);
    }
    auto* noteIcon = new QLabel(header);
    noteIcon->setPixmap(MaterialIcons::qicon(QStringLiteral("note"), Qt::white, 20).pixmap(20, 20));
    row->addWidget(noteIcon);
    // On a narrow side the title gives way to the chips, cut with an ellipsis.
    headerTitle_ = new ElidedLabel(header);
    headerTitle_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    row->addWidget(headerTitle_, 1);
    levelChip_ = headerButton(header);
    connect(levelChip_, &QToolButton::clicked, this, &CompControl::openLevelMenu);
    row->addWidget(levelChip_);
    languageChip_ = headerButton(header);
    connect(languageChip_, &QToolButton::clicked, this, &CompControl::toggleLanguage);
    row->addWidget(languageChip_);
    clearButton_ = headerButton(header);
    clearButton_->setIcon(MaterialIcons::qicon(QStringLiteral("refresh"), Qt::white, 18));
    clearButton_->setMaximumSize(36, 36);
    // askToClearAll() is a coroutine that may wait for an answer, so it is started through
    // runFlow(), as the other asynchronous actions are, instead of being connected directly.
    connect(clearButton_, &QToolButton::clicked, this, [this] { runFlow(&CompControl::askToClearAll); });
    row->addWidget(clearButton_);
    column->addWidget(header);

    const QString fieldStyle =
        QStringLiteral("background: %1; border: 1px solid #cccccc; border-radius: 8px; padding: 4px;")
            .arg(rgb(theme.secondaryBackground()));
    // Info card.
    auto* info = card(side);
    auto* infoColumn = new QVBoxLayout(info);
    infoHeading_ = new QLabel(info);
    infoHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    infoColumn->addWidget(infoHeading_);
    titleLabel_ = new QLabel(info);
    infoColumn->addWidget(titleLabel_);
    _titleController = new QLineEdit(info);
    _titleController->setStyleSheet(fieldStyle);
    infoColumn->addWidget(_titleController);
    keyContentLabel_ = new QLabel(info);
    infoColumn->addWidget(keyContentLabel_);
    _keyContentController = new QPlainTextEdit(info);
    _keyContentController->setStyleSheet(fieldStyle);
    // The topic field keeps a small fixed height so that the room gained from a taller window goes
    // to the composition.
    _keyContentController->setFixedHeight(52);
    infoColumn->addWidget(_keyContentController);
    column->addWidget(info);

    // Composition card.
    auto* comp = card(side);
    auto* compColumn = new QVBoxLayout(comp);
    auto* compHeader = new QHBoxLayout;
    compositionHeading_ = new QLabel(comp);
    compositionHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    compHeader->addWidget(compositionHeading_, 1);
    countBadge_ = new QLabel(comp);
    compHeader->addWidget(countBadge_);
    compColumn->addLayout(compHeader);
    _compositionController = new QPlainTextEdit(comp);
    _compositionController->setStyleSheet(fieldStyle);
    QFont compFont = _compositionController->font();
    // 14 * 0.75 is 10.5 points, a fractional size, hence setPointSizeF() and not the whole-number
    // setter.
    compFont.setPointSizeF(14 * 0.75);
    _compositionController->setFont(compFont);
    compColumn->addWidget(_compositionController, 1);
    // This card is the only stretching item in the column, so it takes the height left by the
    // header, the info card, the status bar and the actions.
    column->addWidget(comp, 1);

    // Status bar.
    statusBar_ = new QFrame(side);
    // refresh() styles the bar through this name, so that its background does not spread to the
    // spinner and the label.
    statusBar_->setObjectName(QStringLiteral("compStatus"));
    auto* statusRow = new QHBoxLayout(statusBar_);
    statusRow->setContentsMargins(10, 6, 10, 6);
    spinner_ = new TurningCircleIndicator(QColor(255, 107, 107), 22, 1200, 0, statusBar_);
    spinner_->setFixedSize(22, 22);
    statusRow->addWidget(spinner_);
    statusLabel_ = new QLabel(statusBar_);
    // Status messages are shown literally; without this a message that looks like markup would be
    // rendered as rich text.
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    QFont statusFont = statusLabel_->font();
    statusFont.setPointSizeF(13 * 0.75);
    statusLabel_->setFont(statusFont);
    statusRow->addWidget(statusLabel_, 1);
    column->addWidget(statusBar_);

    // Actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    uploadChip_ = new CompActionChip(MaterialIcons::qicon(QStringLiteral("upload_file"), Qt::white, 16),
                                     QColor(75, 57, 239), side);
    evaluateChip_ = new CompActionChip(MaterialIcons::qicon(QStringLiteral("spellcheck"), Qt::white, 16),
                                       QColor(255, 107, 107), side);
    resultsChip_ =
        new CompActionChip(MaterialIcons::qicon(QStringLiteral("bar_chart"), Qt::white, 16), QColor(76, 175, 80), side);
    // Turning to the results starts no flow, so this action is set once; refresh() only shows or
    // hides the chip.
    resultsChip_->setAction([this] { flipToResults(); });
    actions->addWidget(uploadChip_);
    actions->addWidget(evaluateChip_);
    actions->addWidget(resultsChip_);
    column->addLayout(actions);
    return side;
}

// Builds the results side, again without a parent. The remarks card and the placeholder share one
// area, and inside the card the remarks and the "no remarks" label share one place; refresh()
// shows one of each pair. All three score bars are made here and reused for each result.
QWidget* CompControl::buildResultsSide() {
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto* header = new CompGradientBar(QColor(255, 107, 107), QColor(255, 107, 107, 178), side);
    // resultAreaHeight() counts on this height of 68.
    header->setFixedHeight(68);
    // Kept as a plain QWidget pointer, but refresh() casts it back to CompGradientBar without a
    // check, so the header must remain of that type.
    resultsHeader_ = header;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 8, 14, 8);
    bandEmoji_ = new QLabel(header);
    row->addWidget(bandEmoji_);
    bandLabel_ = new QLabel(header);
    bandLabel_->setTextFormat(Qt::PlainText);
    bandLabel_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    row->addWidget(bandLabel_, 1);
    scoreBadge_ = new QLabel(header);
    scoreBadge_->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; background: rgba(255,255,255,60);"
                       " border-radius: 10px; padding: 2px 8px;"));
    row->addWidget(scoreBadge_, 0, Qt::AlignVCenter);
    resultsLanguageChip_ = headerButton(header);
    connect(resultsLanguageChip_, &QToolButton::clicked, this, &CompControl::toggleLanguage);
    row->addWidget(resultsLanguageChip_);
    column->addWidget(header);

    scorePanel_ = card(side);
    auto* bars = new QVBoxLayout(scorePanel_);
    bars->setContentsMargins(8, 8, 8, 8);
    bars->setSpacing(5);
    // The count is fixed: refresh() fills indexes 0 to 2 as content, expression and overall, and
    // resultAreaHeight() reckons with three bars.
    for (int i = 0; i < 3; ++i) {
        auto* bar = new CompScoreBar(scorePanel_);
        bars->addWidget(bar);
        scoreBars_.append(bar);
    }
    column->addWidget(scorePanel_);

    resultArea_ = new QWidget(side);
    auto* area = new QVBoxLayout(resultArea_);
    area->setContentsMargins(0, 0, 0, 0);
    remarksCard_ = new QFrame(resultArea_);
    remarksCard_->setObjectName(QStringLiteral("compRemarks"));
    remarksCard_->setStyleSheet(
        QStringLiteral("#compRemarks { background: rgb(241,248,246); border: 1px solid rgb(178,223,219);"
                       " border-radius: 12px; }"));
    auto* remarks = new QVBoxLayout(remarksCard_);
    auto* headingRow = new QHBoxLayout;
    auto* reviewIcon = new QLabel(remarksCard_);
    reviewIcon->setPixmap(MaterialIcons::qicon(QStringLiteral("rate_review"), QColor(0, 137, 123), 20).pixmap(20, 20));
    headingRow->addWidget(reviewIcon);
    remarksHeading_ = new QLabel(remarksCard_);
    remarksHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    headingRow->addWidget(remarksHeading_, 1);
    remarks->addLayout(headingRow);
    auto* divider = new QFrame(remarksCard_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgb(178,223,219); border: none;"));
    remarks->addWidget(divider);
    remarksView_ = new QPlainTextEdit(remarksCard_);
    remarksView_->setReadOnly(true);
    // Setting the flags after read-only keeps selection by mouse and by keyboard, so remarks can
    // still be copied.
    remarksView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    remarksView_->setFrameShape(QFrame::NoFrame);
    remarksView_->setStyleSheet(QStringLiteral("background: transparent;"));
    QFont remarkFont = remarksView_->font();
    // 16 * 0.75 gives 12 points, somewhat larger than the 10.5 of the composition field.
    remarkFont.setPointSizeF(16 * 0.75);
    remarksView_->setFont(remarkFont);
    remarks->addWidget(remarksView_, 1);
    noRemarksLabel_ = new QLabel(remarksCard_);
    noRemarksLabel_->setAlignment(Qt::AlignCenter);
    noRemarksLabel_->setStyleSheet(QStringLiteral("color: grey;"));
    remarks->addWidget(noRemarksLabel_, 1);
    area->addWidget(remarksCard_);
    // The placeholder: an icon over the text, centred in the area.
    placeholder_ = new QWidget(resultArea_);
    auto* placeholderColumn = new QVBoxLayout(placeholder_);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->addStretch(1);
    placeholderIcon_ = new QLabel(placeholder_);
    placeholderIcon_->setAlignment(Qt::AlignCenter);
    placeholderColumn->addWidget(placeholderIcon_);
    placeholderLabel_ = new QLabel(placeholder_);
    placeholderLabel_->setTextFormat(Qt::PlainText);
    placeholderLabel_->setAlignment(Qt::AlignCenter);
    placeholderLabel_->setWordWrap(true);
    placeholderLabel_->setStyleSheet(QStringLiteral("color: grey;"));
    placeholderColumn->addWidget(placeholderLabel_);
    placeholderColumn->addStretch(1);
    area->addWidget(placeholder_);
    // The area takes the spare height, but only up to the maximum that refresh() and resizeEvent()
    // set.
    column->addWidget(resultArea_, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    backChip_ = new CompActionChip(MaterialIcons::qicon(QStringLiteral("arrow_back"), Qt::white, 16),
                                   QColor(255, 107, 107), side);
    backChip_->setAction([this] { flipToInput(); });
    // The report chip gets no action here: refresh() gives it one when no flow is running and
    // shows it only when there is something to export.
    reportChip_ =
        new CompActionChip(MaterialIcons::qicon(QStringLiteral("download"), Qt::white, 16), QColor(76, 175, 80), side);
    newChip_ =
        new CompActionChip(MaterialIcons::qicon(QStringLiteral("refresh"), Qt::white, 16), QColor(255, 160, 0), side);
    newChip_->setAction([this] { runFlow(&CompControl::askToClearAll); });
    actions->addWidget(backChip_);
    actions->addWidget(reportChip_);
    actions->addWidget(newChip_);
    column->addLayout(actions);
    // Once the area has its greatest height, the room left stays below the actions.
    column->addStretch(0);
    return side;
}

// Sets every fixed text again in the current language. It runs at the start of each refresh(), so
// a change of language or level needs no handling of its own beyond a refresh. Both sides must be
// built, as the labels are used without checks.
void CompControl::retranslate() {
    headerTitle_->setText(t(QStringLiteral("Composition Assessment"), QStringLiteral("作文评估")));
    // gradeIndex() counts from 0 while the label counts from 1: index 2 reads "P3".
    levelChip_->setText(QStringLiteral("P%1 ▾").arg(gradeIndex(currentLevel()) + 1));
    levelChip_->setToolTip(t(QStringLiteral("Student Level"), QStringLiteral("年级")));
    // Both language chips name the language in use, not the one a click switches to.
    const QString languageText = isChinese() ? QStringLiteral("中文") : QStringLiteral("EN");
    languageChip_->setText(languageText);
    resultsLanguageChip_->setText(languageText);
    clearButton_->setToolTip(t(QStringLiteral("Clear all"), QStringLiteral("清除全部")));
    infoHeading_->setText(t(QStringLiteral("Composition Info"), QStringLiteral("作文信息")));
    titleLabel_->setText(t(QStringLiteral("Title (optional)"), QStringLiteral("标题（可选）")));
    _titleController->setPlaceholderText(t(QStringLiteral("e.g. My Best Friend"), QStringLiteral("例如 我的好朋友")));
    keyContentLabel_->setText(
        t(QStringLiteral("Key Content / Topic (optional)"), QStringLiteral("关键内容/主题（可选）")));
    _keyContentController->setPlaceholderText(
        t(QStringLiteral("Describe the main topic or requirements..."), QStringLiteral("描述主要主题或要求...")));
    compositionHeading_->setText(t(QStringLiteral("Composition"), QStringLiteral("作文")));
    _compositionController->setPlaceholderText(
        t(QStringLiteral("Type or paste the composition here...\nOr tap Upload to scan an image / PDF."),
          QStringLiteral("在此输入或粘贴作文...\n或点击上传扫描图片/PDF。")));
    uploadChip_->setLabel(t(QStringLiteral("Upload"), QStringLiteral("上传")));
    evaluateChip_->setLabel(t(QStringLiteral("Evaluate"), QStringLiteral("评估")));
    resultsChip_->setLabel(t(QStringLiteral("Results"), QStringLiteral("成绩")));
    backChip_->setLabel(t(QStringLiteral("Back"), QStringLiteral("返回")));
    reportChip_->setLabel(t(QStringLiteral("Report"), QStringLiteral("报告")));
    newChip_->setLabel(t(QStringLiteral("New"), QStringLiteral("新评估")));
    remarksHeading_->setText(t(QStringLiteral("Teacher's Remarks"), QStringLiteral("老师的话")));
    noRemarksLabel_->setText(t(QStringLiteral("No remarks yet"), QStringLiteral("暂无评语")));
    // The wide wording points to the left, which only makes sense when the sides stand next to
    // each other; on the flip card the input is on the other face.
    placeholderLabel_->setText(
        wide_ ? t(QStringLiteral("Enter your composition on the left,\nthen tap Evaluate to see results here."),
                  QStringLiteral("在左侧输入作文内容，\n点击\"评估\"后结果将显示在此处。"))
              : t(QStringLiteral("No results yet.\nEvaluate a composition first!"),
                  QStringLiteral("还没有成绩哦。\n先评估作文吧！")));
}

// Brings every part in line with the flows' state. It keeps nothing from the previous call, so it
// can run after any change and as often as needed. A call made before the composition field exists
// returns at once.
void CompControl::refresh() {
    if (!_compositionController) return;
    retranslate();

    // Count badge.
    const bool counted = _charCount > 0;
    countBadge_->setText(QStringLiteral("%1 %2").arg(_charCount).arg(t(QStringLiteral("chars"), QStringLiteral("字"))));
    countBadge_->setStyleSheet(
        counted ? QStringLiteral(
                      "color: rgb(46,125,50); background: rgb(232,245,233); border-radius: 8px; padding: 2px 8px;")
                : QStringLiteral("color: grey; background: rgb(245,245,245); border-radius: 8px; padding: 2px 8px;"));

    // Status bar.
    statusBar_->setVisible(flows_->isProcessing() || !flows_->statusMessage().isEmpty());
    // The bar can be visible for a message alone, after a flow has ended, so the spinner follows
    // the busy flag by itself.
    spinner_->setVisible(flows_->isProcessing());
    statusLabel_->setText(flows_->statusMessage());
    // The line is drawn by what it reports, so a failure never looks like a success.
    const StatusColours status = statusColours(flows_->isProcessing() ? StatusTone::request : flows_->statusTone(),
                                               LoomworkTheme::isDarkAt(this));
    // The sheet is rebuilt on each refresh because its colours depend on the tone and on whether
    // the theme is dark. While a flow runs the request tone wins over the tone of the last
    // message.
    statusBar_->setStyleSheet(
        QStringLiteral("#compStatus { background: %1; border-radius: 8px; }").arg(status.background.name()));
    statusLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(status.text.name()));

    // Actions.
    QPointer<CompControl> self(this);
    // While a flow is running, Upload, Evaluate and Report are given an empty action in place of
    // one that would start another flow. This works only because the state is read again once the
    // flow ends.
    uploadChip_->setAction(flows_->isProcessing() ? std::function<void()>() : [this] { runFlow(&CompControl::uploadFiles); });
    evaluateChip_->setAction(flows_->isProcessing() ? std::function<void()>()
                                           : [this] { runFlow(&CompControl::evaluateComposition); });
    const bool results = hasResults();
    resultsChip_->setVisible(results);
    // Side by side there is nothing to go back to, so Back appears only on the flip card.
    backChip_->setVisible(!wide_);
    // What can be exported is asked of the flows separately from hasResults(), so Report and
    // Results need not appear together.
    reportChip_->setVisible(flows_->hasExportableResults());
    reportChip_->setAction(flows_->isProcessing() ? std::function<void()>() : [this] { runFlow(&CompControl::downloadReport); });

    // Results side.
    // The band and the bars place each score on its rubric's scale.
    const CompBand band = compBandFor(results ? barFraction(flows_->result().scoreOverall(), flows_->scoreScale().overallMaximum) * 100.0 : 0);
    // The header runs from the band's colour to the same colour at 0.7 opacity. The lambda is
    // called on the spot to make that second colour from a copy, and the pair replaces the colours
    // the header was built with.
    static_cast<CompGradientBar*>(resultsHeader_)->setColors(band.color, [&] {
        QColor c = band.color;
        c.setAlphaF(0.7);
        return c;
    }());
    bandEmoji_->setText(band.emoji);
    bandLabel_->setText(isChinese() ? band.chinese : band.english);
    // An overall score of 0 shows no badge, so an empty result does not look like a mark of zero.
    scoreBadge_->setVisible(flows_->result().scoreOverall() > 0);
    // The fraction is cut, not rounded: 27.9 reads 27, so the badge does not show a higher whole
    // mark than was reached.
    scoreBadge_->setText(QString::number(static_cast<long long>(std::trunc(flows_->result().scoreOverall()))));
    scorePanel_->setVisible(results);
    // The bars are filled even while their panel is hidden. Each takes the maximum of its own
    // criterion, since the three parts of a rubric can have different scales.
    scoreBars_[0]->setItem({t(QStringLiteral("Content"), QStringLiteral("内容")), flows_->result().scoreContent(),
                            QColor(66, 165, 245), flows_->scoreScale().contentMaximum});
    scoreBars_[1]->setItem({t(QStringLiteral("Expression"), QStringLiteral("表达")), flows_->result().scoreExpression(),
                            QColor(102, 187, 106), flows_->scoreScale().expressionMaximum});
    scoreBars_[2]->setItem({t(QStringLiteral("Overall"), QStringLiteral("综合")), flows_->result().scoreOverall(),
                            QColor(255, 112, 67), flows_->scoreScale().overallMaximum});
    remarksCard_->setVisible(results);
    placeholder_->setVisible(!results);
    const QString remarks = getRemarkTextFunction(flows_->result(), languageForFunctions());
    // Setting the text resets the cursor, the selection and the scroll position, so it is replaced
    // only when it differs. A refresh for another reason then leaves the reader's place alone.
    if (remarksView_->toPlainText() != remarks) remarksView_->setPlainText(remarks);
    // A result may come without remarks; the card then stays and shows the label in their place.
    remarksView_->setVisible(!remarks.isEmpty());
    noRemarksLabel_->setVisible(remarks.isEmpty());
    // The area takes what the side leaves it, up to its computed height, so
    // the action row below is never covered.
    resultArea_->setMinimumHeight(80);
    // Repeated from resizeEvent() because the arrival or clearing of a result changes the height
    // to allow without any resize.
    resultArea_->setMaximumHeight(resultAreaHeight(height(), results));
}

// Shows the levels in a menu that blocks here, in its own event loop, until one is chosen or the
// menu is closed. The menu lives on the stack, so its actions are valid only within this method
// and the choice is read before it returns.
void CompControl::openLevelMenu() {
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px 0 8px; }"));
    const int current = gradeIndex(currentLevel());
    // The current level carries a coral check; the others a blank of the same width.
    const QIcon check = MaterialIcons::qicon(QStringLiteral("check"), QColor(255, 107, 107), 20);
    QPixmap blankPixmap(20, 20);
    blankPixmap.fill(Qt::transparent);
    const QIcon blank(blankPixmap);
    QAction* initial = nullptr;
    for (int i = 0; i < 6; ++i) {
        QAction* item = menu.addAction(i == current ? check : blank, levelFullLabel(i));
        // The index travels with the item and is cast straight to StudentLevel below, so the
        // enum's values must run from 0 to 5 in the order of the labels: the third item carries 2.
        item->setData(i);
        if (i == current) initial = item;
    }
    menu.setActiveAction(initial);
    // Passing the current level's item opens the menu with that item at the point 40 below the
    // chip's top edge, not with the first one. If no item matched, initial is null and the menu
    // simply opens there.
    const QAction* chosen = menu.exec(levelChip_->mapToGlobal(QPoint(0, 40)), initial);
    // Closing the menu without a choice returns null and leaves the level unchanged.
    if (chosen) chooseLevel(static_cast<StudentLevel>(chosen->data().toInt()));
}

void CompControl::mousePressEvent(QMouseEvent* event) {
    // A press that reaches the control itself, on bare background, takes the focus out of the
    // field being edited. focusWidget() is null when no child has had the focus yet.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon
