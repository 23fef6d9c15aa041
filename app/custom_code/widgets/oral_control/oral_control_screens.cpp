// The two sides of the oral assessment screen and the rule that lays them
// out side by side (shorter window side of 600 or more) or on the two faces
// of a flip card.
#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/loomwork/controls/material_icons.h"

#include "app/app_state/app_enums.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_control/oral_action_chip.h"
#include "app/custom_code/widgets/oral_control/oral_action_wrap.h"
#include "app/custom_code/widgets/oral_control/oral_file_tile.h"
#include "app/custom_code/widgets/oral_control/oral_record_button.h"
#include "app/custom_code/widgets/oral_control/oral_results_view.h"
#include "app/loomwork/controls/bar_wave_indicator.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/custom_code/widgets/oral_control/oral_score_scale.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/status_colours.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHideEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedLayout>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

// Maps a notice's kind to the tone that colours the status line. The switch has no default, so a
// compiler that warns about switches can name a kind added later; until it is handled, such a kind
// is shown as information.
StatusTone oralStatusTone(oral::NoticeKind kind) {
    switch (kind) {
    case oral::NoticeKind::request: return StatusTone::request;
    case oral::NoticeKind::failure: return StatusTone::failure;
    case oral::NoticeKind::success: return StatusTone::success;
    case oral::NoticeKind::information: break;
    }
    return StatusTone::information;
}

QPushButton* tile(const QString& text, const QColor& colour, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setStyleSheet(
        u"QPushButton{background:%1;color:white;border-radius:8px;padding:8px;font-weight:600}"
        u"QPushButton:disabled{background:%2}"_s.arg(colour.name(), colour.lighter(160).name()));
    return b;
}

}  // namespace

// Creates the two sides once, without a parent, and wires their buttons to the operations; the
// texts that depend on the language are left to refresh. Order matters: the stack and the event
// filters come after the fields are set, and applyLayout comes last because it places the sides
// and ends in a refresh that uses nearly all of them.
void OralControl::buildScreens() {
    front_ = new QWidget;
    auto* fl = new QVBoxLayout(front_);
    // The header: a banner from indigo to purple with white controls.
    auto* banner = new QWidget(front_);
    banner->setObjectName(u"oralHeader"_s);
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(
        u"QWidget#oralHeader{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #3f51b5,stop:1 #8e24aa);"
        u"border-radius:12px}"
        u"QWidget#oralHeader QLabel{color:white;font-weight:600;font-size:16px;background:transparent}"
        u"QWidget#oralHeader QPushButton{color:white;background:rgba(255,255,255,0.2);border:none;"
        u"border-radius:14px;padding:4px 10px;font-weight:600}"
        u"QWidget#oralHeader QPushButton:hover{background:rgba(255,255,255,0.3)}"_s);
    auto* header = new QHBoxLayout(banner);
    header->setContentsMargins(10, 8, 10, 8);
    header->setSpacing(6);
    if (onHome_) {
        homeButton_ = new QPushButton(banner);
        homeButton_->setObjectName(u"homeButton"_s);
        homeButton_->setIcon(MaterialIcons::qicon(u"home"_s, Qt::white, 18));
        homeButton_->setToolTip(u"Home"_s);
        connect(homeButton_, &QPushButton::clicked, this, [this] {
            if (onHome_) onHome_();
        });
        header->addWidget(homeButton_);
    }
    auto* micIcon = new QLabel(banner);
    micIcon->setPixmap(MaterialIcons::qicon(u"mic"_s, Qt::white, 22).pixmap(22, 22));
    header->addWidget(micIcon);
    // The title gives way to the chips, cut with an ellipsis.
    titleLabel_ = new ElidedLabel(banner);
    header->addWidget(titleLabel_, 1);
    levelButton_ = new QPushButton(banner);
    // The menu is built anew at each click, so its labels and its tick come from the flows as they
    // are now. It can live on the stack because exec blocks until it closes.
    connect(levelButton_, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.setStyleSheet(u"QMenu::item{min-height:48px;padding:0 16px}"_s);
        for (int i = 0; i < 6; ++i) {
            QAction* a = menu.addAction(levelFullLabel(i));
            a->setCheckable(true);
            a->setChecked(i == gradeIndex());
            connect(a, &QAction::triggered, this, [this, i] { pickLevel(i); });
        }
        menu.exec(levelButton_->mapToGlobal(QPoint(0, levelButton_->height())));
    });
    header->addWidget(levelButton_);
    languageButton_ = new QPushButton(banner);
    connect(languageButton_, &QPushButton::clicked, this, [this] { toggleLanguage(); });
    header->addWidget(languageButton_);
    clearButton_ = new QPushButton(banner);
    clearButton_->setObjectName(u"clearAllButton"_s);
    clearButton_->setIcon(MaterialIcons::qicon(u"refresh"_s, Qt::white, 18));
    connect(clearButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = flows_->askToClearAll(); });
    header->addWidget(clearButton_);
    fl->addWidget(banner);

    recordRow_ = new QWidget(front_);
    recordRow_->setObjectName(u"recordRow"_s);
    recordRow_->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(recordRow_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* recordButton = new oral::OralRecordButton(recordRow_);
    recordButton_ = recordButton;
    connect(recordButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = toggleRecording(); });
    row->addWidget(recordButton_);
    auto* tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 0, 0, 0);
    tilesLayout_ = tiles;
    uploadTile_ = new oral::OralFileTile(u"upload_file"_s, QColor(92, 107, 192), recordRow_);
    uploadButton_ = uploadTile_;
    connect(uploadButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = uploadFiles(); });
    tiles->addWidget(uploadButton_);
    saveTile_ = new oral::OralFileTile(u"download"_s, QColor(0, 150, 136), recordRow_);
    saveAudioButton_ = saveTile_;
    connect(saveAudioButton_, &QPushButton::clicked, this,
            [this] { [[maybe_unused]] auto t = downloadCurrentAudio(); });
    tiles->addWidget(saveAudioButton_);
    playTile_ = new oral::OralFileTile(u"play_circle"_s, QColor(67, 160, 71), recordRow_);
    playButton_ = playTile_;
    connect(playButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = playCurrentAudio(); });
    tiles->addWidget(playButton_);
    row->addLayout(tiles);
    recordingWave_ = new BarWaveIndicator(QColor(229, 57, 53), 5, 14, 1200, recordRow_);
    row->addWidget(recordingWave_);
    recordingLabel_ = new QLabel(recordRow_);
    recordingLabel_->setStyleSheet(u"color:#e53935"_s);
    recordingLabel_->setTextFormat(Qt::PlainText);
    // With no minimum width and an ignored size hint, the label takes only the space left over and
    // never pushes the buttons; refresh then measures that space to decide whether the text is
    // shown.
    recordingLabel_->setMinimumWidth(0);
    recordingLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(recordingLabel_, 1);
    evaluateButton_ = tile(QString(), QColor(92, 107, 192), recordRow_);
    evaluateButton_->setFixedHeight(42);
    evaluateButton_->setIcon(MaterialIcons::qicon(u"spellcheck"_s, Qt::white, 18));
    connect(evaluateButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = evaluateManual(); });
    row->addWidget(evaluateButton_);
    fl->addWidget(recordRow_);

    titleField_ = new QLineEdit(front_);
    titleField_->addAction(MaterialIcons::qicon(u"title"_s, QColor(92, 107, 192), 18), QLineEdit::LeadingPosition);
    fl->addWidget(titleField_);
    // The answer card: its heading over the answer field, which fills the card.
    auto* answerCard = new QWidget(front_);
    answerCard->setObjectName(u"answerCard"_s);
    answerCard->setAttribute(Qt::WA_StyledBackground);
    answerCard_ = answerCard;
    auto* al = new QVBoxLayout(answerCard);
    al->setContentsMargins(10, 8, 10, 10);
    al->setSpacing(6);
    auto* answerHeadingRow = new QHBoxLayout;
    auto* answerIcon = new QLabel(answerCard);
    answerIcon->setPixmap(MaterialIcons::qicon(u"text_fields"_s, QColor(92, 107, 192), 18).pixmap(18, 18));
    answerHeadingRow->addWidget(answerIcon);
    answerHeading_ = new QLabel(answerCard);
    answerHeading_->setTextFormat(Qt::PlainText);
    answerHeading_->setStyleSheet(u"font-weight:600;color:#3949ab;background:transparent"_s);
    answerHeadingRow->addWidget(answerHeading_, 1);
    al->addLayout(answerHeadingRow);
    inputField_ = new QPlainTextEdit(answerCard);
    QFont answerFont = inputField_->font();
    answerFont.setPixelSize(15);
    inputField_->setFont(answerFont);
    al->addWidget(inputField_, 1);
    // The only part of the front side with a stretch factor, so spare height goes to the answer
    // field.
    fl->addWidget(answerCard, 1);
    statusBar_ = new QWidget(front_);
    statusBar_->setAttribute(Qt::WA_StyledBackground);
    auto* sl = new QHBoxLayout(statusBar_);
    sl->setContentsMargins(8, 6, 8, 6);
    statusSpinner_ = new TurningCircleIndicator(QColor(57, 73, 171), 18, 1200, 0, statusBar_);
    sl->addWidget(statusSpinner_);
    statusLabel_ = new QLabel(statusBar_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    sl->addWidget(statusLabel_, 1);
    fl->addWidget(statusBar_);

    // The back side scrolls when its content is taller than the side.
    back_ = new QWidget;
    auto* backOuter = new QVBoxLayout(back_);
    backOuter->setContentsMargins(0, 0, 0, 0);
    auto* backScroll = new QScrollArea(back_);
    // With the widget resizable, the content follows the scroll area's width. refresh sets its
    // minimum height, so short content fills the side and taller content scrolls.
    backScroll->setWidgetResizable(true);
    backScroll->setFrameShape(QFrame::NoFrame);
    backScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* backContent = new QWidget(backScroll);
    backScroll->setWidget(backContent);
    backOuter->addWidget(backScroll);
    auto* bl = new QVBoxLayout(backContent);
    resultsView_ = new oral::OralResultsView(backContent);
    bl->addWidget(resultsView_);
    // Made without a parent and passed to the results view by setTrailing. It needs its own style,
    // because the header's style sheet reaches only the banner and its children.
    resultsLanguageButton_ = new QPushButton;
    resultsLanguageButton_->setStyleSheet(
        u"QPushButton{color:white;background:rgba(255,255,255,0.25);border:none;"
        u"border-radius:14px;padding:4px 10px;font-weight:600}"_s);
    connect(resultsLanguageButton_, &QPushButton::clicked, this, [this] { toggleLanguage(); });
    resultsView_->setTrailing(resultsLanguageButton_);
    // The remarks box: the remarks card (heading, divider, selectable remarks
    // that scroll inside the card) or the placeholder.
    remarksBox_ = new QWidget(backContent);
    remarksBox_->setObjectName(u"remarksBox"_s);
    remarksBox_->setAttribute(Qt::WA_StyledBackground);
    auto* rl = new QVBoxLayout(remarksBox_);
    rl->setContentsMargins(12, 10, 12, 10);
    remarksHeadingRow_ = new QWidget(remarksBox_);
    auto* rh = new QHBoxLayout(remarksHeadingRow_);
    rh->setContentsMargins(0, 0, 0, 0);
    auto* reviewIcon = new QLabel(remarksHeadingRow_);
    reviewIcon->setPixmap(MaterialIcons::qicon(u"rate_review"_s, QColor(57, 73, 171), 18).pixmap(18, 18));
    rh->addWidget(reviewIcon);
    remarksHeading_ = new QLabel(remarksHeadingRow_);
    remarksHeading_->setTextFormat(Qt::PlainText);
    remarksHeading_->setStyleSheet(u"font-weight:600;font-size:15px;color:#3949ab;background:transparent"_s);
    rh->addWidget(remarksHeading_, 1);
    rl->addWidget(remarksHeadingRow_);
    remarksDivider_ = new QFrame(remarksBox_);
    remarksDivider_->setFrameShape(QFrame::HLine);
    remarksDivider_->setStyleSheet(u"color:#e0e0e0"_s);
    rl->addWidget(remarksDivider_);
    placeholderIcon_ = new QLabel(remarksBox_);
    placeholderIcon_->setAlignment(Qt::AlignCenter);
    rl->addWidget(placeholderIcon_);
    remarksLabel_ = new QLabel(remarksBox_);
    remarksLabel_->setTextFormat(Qt::PlainText);
    remarksLabel_->setWordWrap(true);
    remarksLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    remarksScroll_ = new QScrollArea(remarksBox_);
    remarksScroll_->setWidgetResizable(true);
    remarksScroll_->setFrameShape(QFrame::NoFrame);
    // The label is the scroll area's own widget, so with the area resizable it wraps to the
    // visible width and grows downwards.
    remarksScroll_->setWidget(remarksLabel_);
    // The card's own colour shows through the scrolled remarks.
    remarksScroll_->viewport()->setAutoFillBackground(false);
    remarksScroll_->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    rl->addWidget(remarksScroll_, 1);
    bl->addWidget(remarksBox_);
    // The stretch takes up spare height, which keeps the action tiles at the foot of the side.
    bl->addStretch(1);
    auto* actions = new oral::OralActionWrap(backContent);
    backButton_ = new oral::OralActionChip(u"arrow_back"_s, QColor(92, 107, 192));
    connect(backButton_, &QPushButton::clicked, this, [this] { flipToInput(); });
    actions->addTile(backButton_);
    reportButton_ = new oral::OralActionChip(u"download"_s, QColor(76, 175, 80));
    connect(reportButton_, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto t = downloadReport(); });
    actions->addTile(reportButton_);
    actionWrap_ = actions;
    bl->addWidget(actions);

    // resizeEvent takes a non-null stack_ as the sign that both sides exist, so it is made only
    // after them.
    stack_ = new QStackedLayout(this);
    // The file tiles follow the width the record row has, and the remarks box
    // the height the back side has, whenever those change.
    recordRow_->installEventFilter(this);
    back_->installEventFilter(this);
    applyLayout();
}

// Judges the window, not this widget, so the choice does not depend on how much of the window the
// screen fills. An 1180 x 820 window is wide, as 820 >= 600; one of 900 x 400 is narrow, as its
// shorter side is 400. Without a parent the screen is its own window.
bool OralControl::isWideLayout() const {
    const QSize s = window() ? window()->size() : size();
    return std::min(s.width(), s.height()) >= 600;
}

// Moves the two sides into the holder the window calls for, and returns early when that has not
// changed, so it costs little on each resize. The sides survive with their texts and state; only
// their holder is deleted and made anew. It ends with refresh, since the back button and the
// placeholder depend on wide_.
void OralControl::applyLayout() {
    const bool wide = isWideLayout();
    if (layoutKnown_ && wide == wide_) return;
    layoutKnown_ = true;
    wide_ = wide;
    // Take both sides out of whatever holds them before the holder goes.
    front_->setParent(nullptr);
    back_->setParent(nullptr);
    if (flipCard_) {
        stack_->removeWidget(flipCard_);
        delete flipCard_;
        flipCard_ = nullptr;
    }
    if (wideRow_) {
        stack_->removeWidget(wideRow_);
        delete wideRow_;
        wideRow_ = nullptr;
    }
    // A new flip card starts on its front and the wide row has no faces, so the results no longer
    // count as turned up, even if they were before the change.
    _showingResults = false;
    if (wide) {
        wideRow_ = new QWidget(this);
        auto* h = new QHBoxLayout(wideRow_);
        h->setContentsMargins(0, 0, 0, 0);
        // 46 and 54 share what the 1 wide divider leaves: of about 1000, the front gets some 460
        // and the back some 540, as far as their minimum sizes allow.
        h->addWidget(front_, 46);
        auto* divider = new QWidget(wideRow_);
        divider->setFixedWidth(1);
        divider->setStyleSheet(u"background:%1"_s.arg(LoomworkTheme::of(this).alternate().name()));
        h->addWidget(divider);
        h->addWidget(back_, 54);
        stack_->addWidget(wideRow_);
        stack_->setCurrentWidget(wideRow_);
        // Changing the parent hides a widget, and the flip card may have hidden one of the sides,
        // so both are shown here explicitly.
        front_->show();
        back_->show();
    } else {
        // The card shows one face at a time (the front to begin with); it
        // decides which of the two is visible.
        flipCard_ = new FlipCard(front_, back_, Qt::Horizontal, 400, false, this);
        stack_->addWidget(flipCard_);
        stack_->setCurrentWidget(flipCard_);
    }
    refresh();
}

// A resize can arrive before buildScreens has made stack_, and then only the guarded refresh runs.
// applyLayout refreshes by itself only when the layout changes, so the call at the end serves
// resizes within one layout.
void OralControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (stack_) applyLayout();
    refresh();
}

// refresh changes heights and shows or hides tiles, which can send resizes back here; the flag
// breaks that circle. The event is passed on in either case, so the watched widget still handles
// it.
bool OralControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == recordRow_ || watched == back_) && !refreshing_) refresh();
    return QWidget::eventFilter(watched, event);
}

// Runs for presses that child controls leave unhandled, as Qt passes those up to the parent. Only
// focus inside this screen is cleared, so a field elsewhere in the window keeps it.
void OralControl::mousePressEvent(QMouseEvent* event) {
    // A tap that no control takes ends text editing.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// Chooses the size and number of the file tiles from the width left to them. In the narrowest case
// only the play tile stays; otherwise upload shows, and save joins it when there is audio. The
// play tile is left visible whatever hasAudio says.
void OralControl::layoutFileTiles(bool hasAudio) {
    // The width the row leaves the file buttons: the row less the record and
    // Evaluate buttons, the margins and the gaps between them.
    const int w = recordRow_->width() - recordButton_->width() - evaluateButton_->sizeHint().width() - 16 - 3 * 8;
    // With a row of 360, a record button of 56 and an Evaluate hint of 100, w = 360 - 56 - 100 -
    // 16 - 24 = 164 and the full size stays. A row of 280 gives 84, so the icon is 16, the inset 4
    // and the gap 2.
    int icon = 24, inset = 10, gap = 8;
    if (w < 70)
        icon = 16, inset = 3, gap = 0;
    else if (w < 100)
        icon = 16, inset = 4, gap = 2;
    else if (w < 140)
        icon = 18, inset = 6, gap = 4;
    const bool onlyPlay = w < 70;
    uploadButton_->setVisible(!onlyPlay);
    saveAudioButton_->setVisible(!onlyPlay && hasAudio);
    for (oral::OralFileTile* tile : {uploadTile_, saveTile_, playTile_}) tile->setMetrics(icon, inset);
    tilesLayout_->setSpacing(gap);
}

// Turns the card and records the turn. Without a card, or with the results already up, it does
// nothing: toggleCard only toggles, so a second call would turn the input side up again.
void OralControl::flipToResults() {
    if (_showingResults || !flipCard_) return;
    flipCard_->toggleCard();
    _showingResults = true;
    refresh();
}

// The mirror of flipToResults. _showingResults must change together with each toggle, or these
// guards would later let the card turn the wrong way.
void OralControl::flipToInput() {
    if (!_showingResults || !flipCard_) return;
    flipCard_->toggleCard();
    _showingResults = false;
    refresh();
}

// Restyles the cards only when the brightness has changed, since each refresh comes through here
// and setting a style sheet makes Qt work out the widgets' style again.
void OralControl::applyCardColours() {
    const bool dark = LoomworkTheme::isDarkAt(this);
    if (cardsDark_ && *cardsDark_ == dark) return;
    cardsDark_ = dark;
    // The record row and the answer card are cards of the theme's surface colour.
    const QString card = LoomworkTheme::of(this).secondaryBackground().name();
    recordRow_->setStyleSheet(u"QWidget#recordRow{background:%1;border-radius:12px}"_s.arg(card));
    answerCard_->setStyleSheet(u"QWidget#answerCard{background:%1;border-radius:12px}"_s.arg(card));
    // The heading's indigo, lightened on the dark card so that it stays readable.
    answerHeading_->setStyleSheet(
        u"font-weight:600;color:%1;background:transparent"_s.arg(dark ? u"#9fa8da"_s : u"#3949ab"_s));
}

// A theme change can reach the screen as a palette change. refresh sets the palette itself and
// would come back here, so changes made while it runs are left out.
void OralControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !refreshing_) refresh();
}

// A spontaneous hide comes from the window system, as on minimising, and leaves the recording on.
// disposed_ and flows_ are tested because a hide can also arrive while the screen is being torn
// down.
void OralControl::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Put aside for another entry (not minimised): a recording still running
    // ends as its stop ends it, keeping what was said, so the microphone does
    // not go on listening unseen.
    if (!event->spontaneous() && !disposed_ && flows_ && flows_->isRecording()) {
        // The same call starts and stops; since isRecording was true just now, it stops. The task
        // is not awaited, because an event handler cannot wait for it.
        [[maybe_unused]] QCoro::Task<void> stopping = flows_->toggleRecording();
    }
}

// Rewrites the texts, colours and visibility of the whole screen, so callers need not say what
// changed. It returns at once while there are no sides or once the destructor has begun. The steps
// are ordered by what they measure: the file tiles are laid out before the recording label's width
// is read, and the action tiles before the content's layout is activated.
void OralControl::refresh() {
    if (disposed_ || !front_) return;
    refreshing_ = true;
    const auto done = qScopeGuard([this] { refreshing_ = false; });
    const bool busy = flows_->isProcessing();
    // The whole control sits on the theme's primary background.
    if (const QColor background = LoomworkTheme::of(this).primaryBackground();
        !autoFillBackground() || palette().color(QPalette::Window) != background) {
        // Only the window colour is the control's own: the rest follows the theme.
        QPalette pal;
        pal.setResolveMask(0);
        pal.setColor(QPalette::Window, background);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    applyCardColours();
    titleLabel_->setText(t(u"Oral Practice"_s, u"口语练习"_s));
    // gradeIndex counts from 0 and the chip from 1: index 2 shows as P3.
    levelButton_->setText(u"P%1 ▾"_s.arg(gradeIndex() + 1));
    levelButton_->setToolTip(t(u"Student Level"_s, u"年级"_s));
    languageButton_->setText(isChinese() ? u"中文"_s : u"EN"_s);
    resultsLanguageButton_->setText(languageButton_->text());
    clearButton_->setToolTip(t(u"Clear all"_s, u"清除全部"_s));
    // recordButton_ is kept as a plain button; the cast holds because buildScreens makes it an
    // OralRecordButton.
    static_cast<oral::OralRecordButton*>(recordButton_)->setRecording(flows_->isRecording());
    recordButton_->setToolTip(flows_->isRecording() ? t(u"Stop"_s, u"停止"_s) : t(u"Record"_s, u"录音"_s));
    // While the flows are processing, the record, file, Evaluate and report buttons are off;
    // level, language and clear stay usable.
    recordButton_->setEnabled(!busy);
    uploadButton_->setEnabled(!busy);
    const bool hasAudio = flows_->hasAudio();
    saveAudioButton_->setEnabled(!busy);
    playTile_->setGlyph(flows_->isPlaying() ? u"stop_circle"_s : u"play_circle"_s);
    playButton_->setEnabled(!busy);
    layoutFileTiles(hasAudio);
    // The wave must be shown or hidden before the row is activated below, since it takes room from
    // the label.
    recordingWave_->setVisible(flows_->isRecording());
    // The label is never hidden, so it keeps its place in the row and its
    // width is the space the row gives it now; it shows its text from 90 wide.
    recordRow_->layout()->activate();
    // Read only after the activation above; before it, the width could still be that of the last
    // arrangement.
    const int recordingRoom = recordingLabel_->width();
    recordingLabel_->setText(flows_->isRecording() && recordingRoom >= 90
                                 ? recordingLabel_->fontMetrics().elidedText(t(u"Recording..."_s, u"录音中..."_s),
                                                                             Qt::ElideRight, recordingRoom)
                                 : QString());
    evaluateButton_->setText(t(u"Evaluate"_s, u"评估"_s));
    evaluateButton_->setEnabled(!busy);
    answerHeading_->setText(t(u"Recorded Text"_s, u"录音文本"_s));
    titleField_->setPlaceholderText(t(u"Title / Topic (optional)"_s, u"标题/主题（可选）"_s));
    inputField_->setPlaceholderText(t(u"Text appears here after recording.\nYou can also type or paste."_s,
                                      u"录音后文本显示在这里。\n也可以直接输入或粘贴。"_s));
    statusBar_->setVisible(busy || !flows_->statusMessage().isEmpty());
    statusSpinner_->setVisible(busy);
    statusLabel_->setText(flows_->statusMessage());
    // The line is drawn by what it reports, so a failure never looks like a success.
    const StatusColours status = statusColours(busy ? StatusTone::running : oralStatusTone(flows_->statusKind()),
                                               LoomworkTheme::isDarkAt(this));
    statusBar_->setStyleSheet(u"background:%1;border-radius:8px"_s.arg(status.background.name()));
    statusLabel_->setStyleSheet(u"color:%1;font-size:12px;background:transparent"_s.arg(status.text.name()));

    const StudentResultStruct& result = flows_->result();
    const std::optional<NBestStruct>& pron = flows_->pronResult();
    const oral::RubricScale& scale = flows_->scale();
    // An overall score of 0 counts as no evaluation, and then the rubric items, the remarks and
    // their heading are left out.
    const bool hasScores = result.scoreOverall() > 0;
    const double overall = hasScores ? result.scoreOverall() : 0;
    QList<oral::ScoreItem> items;
    if (hasScores) {
        // Each rubric score carries its own maximum from the scale, while the pronunciation scores
        // below are all measured against 100.
        items.append({t(u"Content"_s, u"内容"_s), result.scoreContent(), scale.contentMaximum, QColor(66, 165, 245)});
        items.append({t(u"Expression"_s, u"表达"_s), result.scoreExpression(), scale.expressionMaximum,
                      QColor(102, 187, 106)});
        // A fluency of 0 is taken as not given and gets no item.
        if (result.scoreFluency() > 0)
            items.append(
                {t(u"Fluency"_s, u"流利度"_s), result.scoreFluency(), scale.itemMaximum, QColor(171, 71, 188)});
        items.append({t(u"Overall"_s, u"综合"_s), result.scoreOverall(), scale.overallMaximum, QColor(255, 112, 67)});
    }
    // Pronunciation scores stand on their own: they are shown even without an evaluation, and only
    // those the result holds.
    if (pron) {
        const NBestStruct& p = *pron;
        if (p.hasAccuracyScore())
            items.append({t(u"Accuracy"_s, u"准确"_s), p.accuracyScore(), 100, QColor(30, 136, 229)});
        if (p.hasFluencyScore())
            items.append({t(u"Pron Fluency"_s, u"发音流利"_s), p.fluencyScore(), 100, QColor(67, 160, 71)});
        if (p.hasProsodyScore())
            items.append({t(u"Prosody"_s, u"韵律"_s), p.prosodyScore(), 100, QColor(142, 36, 170)});
        if (p.hasCompletenessScore())
            items.append({t(u"Complete"_s, u"完整"_s), p.completenessScore(), 100, QColor(239, 108, 0)});
        if (p.hasPronScore()) items.append({t(u"Pron Score"_s, u"发音分"_s), p.pronScore(), 100, QColor(92, 107, 192)});
    }
    // The band is chosen from a percentage rather than the raw mark, so scales with different
    // maxima share the same bands; without scores it is asked for 0.
    const oral::ResultBand band =
        oral::resultBand(hasScores ? oral::barFraction(overall, scale.overallMaximum) * 100.0 : 0.0);
    resultsView_->setResults(overall, scale.overallMaximum, isChinese() ? band.chinese : band.english, items);
    // The scrolled content is at least as tall as the side, less 16.
    resultsView_->parentWidget()->setMinimumHeight(std::max(0, back_->height() - 16));
    // The box is 0.28 of the side's height, held between 120 and 260.
    remarksBox_->setFixedHeight(std::clamp(int(0.28 * back_->height()), 120, 260));
    remarksHeading_->setText(t(u"Teacher's Remarks"_s, u"老师的话"_s));
    remarksHeadingRow_->setVisible(hasScores);
    const bool placeholder = !hasScores && !pron;
    placeholderIcon_->setVisible(placeholder);
    if (placeholder)
        placeholderIcon_->setPixmap(
            MaterialIcons::qicon(wide_ ? u"mic_off"_s : u"hourglass_empty"_s, Qt::gray, 32).pixmap(32, 32));
    // The placeholder's two lines sit in the box without a scroll bar.
    remarksScroll_->setVerticalScrollBarPolicy(placeholder ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    remarksDivider_->setVisible(hasScores);
    // Three cases: with scores the box is a card holding the remarks; with neither result it holds
    // the grey hint; with pronunciation scores alone it is transparent and its label is cleared.
    if (hasScores) {
        const QString remarks = getRemarkTextFunction(result, isChinese() ? u"中文"_s : u"English"_s);
        remarksBox_->setStyleSheet(u"QWidget#remarksBox{background:%1;border-radius:12px}"_s.arg(
            LoomworkTheme::of(this).secondaryBackground().name()));
        // An evaluation can come without remarks. A grey centred line then stands in, and the
        // alignment and style change with it, so that it does not look like a remark.
        remarksLabel_->setText(remarks.isEmpty() ? t(u"No remarks yet"_s, u"暂无评语"_s) : remarks);
        remarksLabel_->setAlignment(remarks.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        remarksLabel_->setStyleSheet(remarks.isEmpty() ? u"color:grey;background:transparent"_s
                                                       : u"font-size:16px;color:%1;background:transparent"_s.arg(
                                                             LoomworkTheme::of(this).primaryText().name()));
    } else if (!pron) {
        // The box's style is set in each branch, because an earlier refresh may have left the
        // card's colour on it.
        remarksBox_->setStyleSheet(u"QWidget#remarksBox{background:transparent}"_s);
        remarksLabel_->setAlignment(Qt::AlignCenter);
        remarksLabel_->setStyleSheet(u"color:grey;background:transparent"_s);
        remarksLabel_->setText(
            wide_ ? t(u"Record or upload speech on the left,\nthen tap Evaluate to see results here."_s,
                      u"在左侧录音或上传，\n点击\"评估\"后结果将显示在此处。"_s)
                  : t(u"No results yet.\nRecord and evaluate first!"_s, u"还没有成绩哦。\n先录音再评估吧！"_s));
    } else {
        remarksBox_->setStyleSheet(u"QWidget#remarksBox{background:transparent}"_s);
        remarksLabel_->clear();
    }
    backButton_->setText(t(u"Back to Input"_s, u"返回输入"_s));
    backButton_->setVisible(!wide_);
    reportButton_->setText(t(u"Download Report"_s, u"下载报告"_s));
    // Follows the stored list in the app state, not the result on screen, so the button can show
    // before anything is evaluated here; the app state's listener brings the refresh when the list
    // changes.
    reportButton_->setVisible(!appState_.studentResultList().isEmpty());
    reportButton_->setEnabled(!busy);
    // relayout leaves hidden tiles out, so it must follow both setVisible calls above. In the wide
    // layout with no stored results no tile is left, and the wrap's height becomes 0.
    actionWrap_->relayout();
    // Place the side's parts now, so a shown or hidden tile moves them at once.
    if (QLayout* content = resultsView_->parentWidget()->layout()) content->activate();
}

}  // namespace quillon
