// The exam screen's frame: header, layouts by window size, video section,
// answer-section toggle, setup body and action bar. The source modes and the
// preview are in oral_answer_test_sources.cpp, the questions and the result
// faces in oral_answer_test_questions.cpp.

#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_layout.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/app_root_control.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTimer>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace oral_exam;

namespace {
// The disabled background is derived from the same colour, 40 percent brighter, so a caller gives
// one colour for both states.
QString buttonStyle(const QColor& colour) {
    return u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:6px 12px;font-weight:600}"
           u"QPushButton:disabled{background:%2;color:#f5f5f5}"_s.arg(colour.name(), colour.lighter(140).name());
}
}  // namespace

// Wraps services that already exist in a function, so that both constructors share one body. The
// lambda refers to the parameter and moves out of it, which works because the other constructor
// calls it once, before this one returns; a second call would hand back an empty pointer.
OralAnswerTestControl::OralAnswerTestControl(double width, double height, std::function<void()> onHome,
                                             std::shared_ptr<OralExamServices> services, LWAppState& appState,
                                             QWidget* parent)
    : OralAnswerTestControl(
          width, height, std::move(onHome), [&services](QWidget*) { return std::move(services); }, appState,
          parent) {}

OralAnswerTestControl::OralAnswerTestControl(double width, double height, std::function<void()> onHome,
                                             const ServicesFor& services, LWAppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState), width_(width), height_(height), onHome_(std::move(onHome)) {
    setObjectName(u"OralAnswerTestControl"_s);
    // A QWidget subclass paints the background from a style sheet only with this attribute. The
    // object name above matters too, since the sheet set in rebuild selects by it.
    setAttribute(Qt::WA_StyledBackground);
    // The services come before the flows, which are built on a reference to them and on this
    // widget as their view.
    services_ = services(this);
    Q_ASSERT(services_);
    flows_ = std::make_unique<OralExamFlows>(*services_, appState_, static_cast<OralExamView&>(*this));
    resize(int(width), int(height));
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    // The page gives the screen its size; the parts inside give way (they scroll).
    root_->setSizeConstraint(QLayout::SetNoConstraint);
    // General changes are gathered into one queued refresh, while a changed field is written to
    // its editor at once, without a rebuild.
    connect(flows_.get(), &OralExamFlows::changed, this, [this] { scheduleRefresh(); });
    connect(flows_.get(), &OralExamFlows::fieldChanged, this, [this](int i) { updateField(i); });
    // The listener captures this, so the destructor has to remove it by the id kept here.
    listenerId_ = appState_.addListener([this] { scheduleRefresh(); });
    // The first build is made directly, so that the header and the tab exist before the queued
    // start-up can change any state.
    rebuild();
    // Start-up runs once the screen exists: the topic list, then the restore.
    QPointer<OralAnswerTestControl> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->started_) return;
        self->started_ = true;
        self->flows_->start();
    });
}

OralAnswerTestControl::~OralAnswerTestControl() {
    appState_.removeListener(listenerId_);
    // Parking reads the video controller from the flows' state, so it must come before the reset
    // below. Without it, a view still inside the tab would be deleted along with this widget's
    // children.
    parkVideoView();
    // The flows go first: nothing they still finish reaches a widget that is gone.
    flows_.reset();
}

QString OralAnswerTestControl::languageCode() const { return LWLocalizations::current().languageCode(); }
// The qualified name is needed: inside the class, the member of the same name hides the free
// function.
void OralAnswerTestControl::setAppLanguage(const QString& code) { quillon::setAppLanguage(this, code); }

void OralAnswerTestControl::scheduleRefresh() {
    // Any number of requests before the next turn of the event loop end in one refresh. Queuing
    // also means that a button whose click changes the state is not deleted while its own click
    // handler is still running.
    if (refreshPending_) return;
    refreshPending_ = true;
    QPointer<OralAnswerTestControl> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->refreshNow();
    });
}

void OralAnswerTestControl::refreshNow() {
    // Cleared before the work, so that a change arriving during the rebuild can queue another
    // refresh instead of being lost.
    refreshPending_ = false;
    if (!flows_) return;
    // A different key means that other parts are needed, and everything is built anew. With the
    // same key the widgets stay, and with them the text cursor and the scroll positions, and only
    // colours are renewed.
    if (shapeKey() != builtKey_)
        rebuild();
    else
        updateInPlace();
}

void OralAnswerTestControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size is part of the shape key, so a new size leads to a rebuild; the many events of a
    // window being dragged are merged by the queue.
    scheduleRefresh();
}

void OralAnswerTestControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window may have been resized or the theme changed while the screen was hidden, so the
    // key is compared again on showing.
    scheduleRefresh();
}

void OralAnswerTestControl::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Put aside (the home shows another entry), not minimised: nothing plays
    // or records unseen.
    if (!event->spontaneous() && flows_) flows_->putAside();
}

bool OralAnswerTestControl::eventFilter(QObject* watched, QEvent* event) {
    // Leaving an answer editor finishes that answer. The question's index is the map key, found by
    // comparing the watched object with each editor. The event is not consumed: the base class
    // decides the result, so the editor still handles its own loss of focus.
    if (event->type() == QEvent::FocusOut && flows_) {
        for (auto it = answerEdits_.cbegin(); it != answerEdits_.cend(); ++it) {
            if (it.value().data() != watched) continue;
            flows_->finishVideoAnswer(it.key());
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OralAnswerTestControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LocaleChange) {
        // The theme and the language are part of the shape: a change of either rebuilds.
        if (event->type() != QEvent::PaletteChange && flows_) flows_->followLanguage();
        scheduleRefresh();
    }
}

// Everything that changes what the screen is made of (not the texts being typed).
QString OralAnswerTestControl::shapeKey() const {
    // The values are joined into one string that refreshNow compares with the one from the last
    // build. Whatever a build function reads to choose its parts or texts has to be included here,
    // otherwise a change of it reaches only updateInPlace and the old parts stay. Flipping
    // videoHidden from 0 to 1, for example, changes the string and so rebuilds.
    const OralExamState& s = flows_->state();
    const QSize window = this->window() ? this->window()->size() : size();
    QStringList k;
    k << QString::number(int(s.phase)) << QString::number(int(s.sourceMode)) << QString::number(size().width())
      << QString::number(size().height()) << QString::number(window.width()) << QString::number(window.height())
      << QString::number(flows_->questions().size()) << QString::number(s.currentQuestionIndex)
      << QString::number(s.isGeneratingQuestions) << QString::number(s.isAssessing)
      << QString::number(s.showOverallFace) << QString::number(s.videoHidden)
      << QString::number(s.answerSectionCollapsed) << QString::number(s.isLoadingConfig)
      << s.configError.value_or(u"-"_s) << s.selectedEntryId.value_or(u"-"_s)
      << QString::number(s.topicGrade.value_or(-1)) << s.topicCategory.value_or(u"-"_s) << s.urlError.value_or(u"-"_s)
      << s.localVideoPath.value_or(u"-"_s) << s.localVideoError.value_or(u"-"_s) << QString::number(s.isLoadingUrl)
      << QString::number(s.isPickingVideo) << QString::number(s.isYoutubeVideo) << QString::number(s.youtubeEmbedFailed)
      << s.youtubeStreamError.value_or(u"-"_s)
      << QString::number(s.youtubePlayerSeq) << QString::number(s.isVideoInitialized)
      << QString::number(quintptr(s.videoController.get())) << QString::number(s.isVideoRecording)
      << QString::number(s.videoRecordingIndex) << QString::number(s.playingQuestionIndex)
      << QString::number(s.videoUrl.trimmed().isEmpty()) << QString::number(s.improvingAnswers.values().count(true))
      << QString::number(s.videoConfig.videos.size())
      << QString::number(s.videoRecordingBytes.size() + s.videoRecordingPaths.size())
      << QString::number(appState_.videoAssessmentResult().has_value()) << languageCode()
      << QString::number(LoomworkTheme::isDarkAt(this));
    // The search view's state (the keywords being typed are not part of it).
    QStringList ids;
    // The word between the lists tells them apart. Results a with related b give "a,related,b",
    // while a and b both as results give "a,b,related"; without the marker both would read "a,b"
    // and a video moving between the lists would go unnoticed.
    for (const auto& r : s.searchResults) ids << r.videoId;
    for (const auto& p : s.playlistResults) ids << p.playlistId;
    ids << u"related"_s;
    for (const auto& r : s.relatedVideos) ids << r.videoId;
    k << ids.join(u',') << QString::number(s.isSearching) << s.searchError.value_or(u"-"_s)
      << s.expandedPlaylistTitle.value_or(u"-"_s) << s.relatedChannelName.value_or(u"-"_s)
      << QString::number(s.isLoadingRelated) << QString::number(s.relatedCollapsed) << QString::number(s.chineseOnly)
      << QString::number(s.searchGrade.value_or(-1)) << s.searchCategory.value_or(u"-"_s)
      << QString::number(s.hasSearched);
    return k.join(u'|');
}

void OralAnswerTestControl::parkVideoView() {
    if (!flows_) return;
    const OralExamState& s = flows_->state();
    // The view belongs to the player, but sits inside the tab while shown. Taking it out before
    // the tab is deleted keeps it alive for the next preview. It is hidden first because a widget
    // without a parent is a window of its own.
    if (s.videoController && s.videoController->view()) {
        QWidget* view = s.videoController->view();
        view->hide();
        view->setParent(nullptr);
    }
}

void OralAnswerTestControl::rebuild() {
    ++builds_;
    // The order matters: the video view leaves the old tab, the maps let go of the old editors,
    // the focus is noted, and only then are the old parts deleted.
    parkVideoView();
    badges_.clear();
    questionLabels_.clear();
    answerEdits_.clear();
    questionEdits_.clear();
    submitButton_.clear();
    // The keywords field keeps the focus across a rebuild (a search started with Enter).
    const QWidget* focused = QApplication::focusWidget();
    // Has to be read before the deletes below, since the focused field goes with the old tab.
    const bool searchFocused = focused && focused->objectName() == u"searchField"_s && isAncestorOf(focused);
    // Rebuilds run from queued calls, never inside a handler of the parts they replace.
    delete header_.data();
    delete tab_.data();
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QString sheet = u"QWidget#OralAnswerTestControl{background:%1}"_s.arg(theme.primaryBackground().name());
    // Setting a style sheet restyles the widget and everything in it, so an unchanged one is not
    // set again.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    // The header comes before the tab, because buildVideoTab subtracts the header's height from
    // the room it shares out.
    header_ = buildHeader();
    root_->addWidget(header_);
    tab_ = buildVideoTab();
    root_->addWidget(tab_, 1);
    builtKey_ = shapeKey();
    // The submit button is built without a style of its own and gets its colours here, so a
    // rebuild is complete only after this call.
    updateInPlace();
    if (searchFocused)
        if (auto* field = tab_->findChild<QLineEdit*>(u"searchField"_s)) {
            // This is a new field with the same object name. The cursor goes to the end so that
            // typing carries on where it stopped.
            field->setFocus();
            field->setCursorPosition(int(field->text().size()));
        }
}

void OralAnswerTestControl::updateField(int index) {
    const OralExamState& s = flows_->state();
    // Raised while the editors are written from the state, since setPlainText emits textChanged
    // just as typing does; the flag lets a handler tell the two apart.
    settingField_ = true;
    // Texts that already agree are left alone, because setPlainText would throw away the cursor
    // position and the undo history. An index without an editor gives a null pointer and is
    // skipped.
    if (auto edit = answerEdits_.value(index); edit && edit->toPlainText() != s.answerFields.value(index)) {
        edit->setPlainText(s.answerFields.value(index));
        // setPlainText leaves the cursor at the start, so it is moved behind the new text.
        edit->moveCursor(QTextCursor::End);
    }
    if (auto edit = questionEdits_.value(index); edit && edit->toPlainText() != s.questionFields.value(index))
        edit->setPlainText(s.questionFields.value(index));
    settingField_ = false;
}

void OralAnswerTestControl::updateInPlace() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Whether a question is answered is not in the shape key, so badges and number labels are
    // recoloured here, on each refresh, without touching the editors.
    for (auto it = badges_.begin(); it != badges_.end(); ++it) {
        if (!it.value()) continue;
        const bool answered = flows_->isQuestionAnswered(it.key());
        it.value()->setStyleSheet(u"QLabel{background:%1;color:white;font-weight:700;border-radius:6px}"_s.arg(
            answered ? u"#43A047"_s : u"#5C6BC0"_s));
        if (auto label = questionLabels_.value(it.key()))
            label->setStyleSheet(
                u"QLabel{color:%1;font-weight:600}"_s.arg(answered ? u"#43A047"_s : theme.secondaryText().name()));
    }
    // Green means that all questions are answered, grey that some are not. The colour is only a
    // hint: the button is disabled by a running assessment, not by missing answers.
    if (submitButton_)
        submitButton_->setStyleSheet(
            buttonStyle(flows_->allQuestionsAnswered() ? QColor(0x43, 0xA0, 0x47) : QColor(0x9E, 0x9E, 0x9E)));
    if (progressBar_) progressBar_->update();
}

// ---- Header -----------------------------------------------------------------

QWidget* OralAnswerTestControl::buildHeader() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* bar = new QWidget(this);
    bar->setObjectName(u"examHeader"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        u"QWidget#examHeader{background:%1;border-bottom:1px solid %2}"
        u"QWidget#examHeader QLabel{color:%3;font-weight:700;font-size:16px}"_s.arg(
            theme.secondaryBackground().name(), theme.alternate().name(), theme.primaryText().name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // The home button exists only when the page passed a callback for it.
    if (onHome_) {
        auto* home = new QPushButton(bar);
        home->setObjectName(u"homeButton"_s);
        home->setIcon(MaterialIcons::qicon(u"home"_s, theme.primaryText(), 20));
        home->setFlat(true);
        home->setToolTip(t(u"Home"_s, u"首页"_s));
        connect(home, &QPushButton::clicked, this, [this] {
            if (onHome_) onHome_();
        });
        row->addWidget(home);
    }
    auto* icon = new QLabel(bar);
    icon->setPixmap(MaterialIcons::qicon(u"quiz"_s, QColor(0x5C, 0x6B, 0xC0), 22).pixmap(22, 22));
    row->addWidget(icon);
    auto* title = new ElidedLabel(bar);
    title->setObjectName(u"examTitle"_s);
    title->setText(t(u"Oral Test"_s, u"口语测试"_s));
    row->addWidget(title, 1);
    // The chip names the language a tap switches to, not the current one: "EN" while the screen is
    // Chinese.
    auto* chip = new QPushButton(flows_->isChinese() ? u"EN"_s : u"中"_s, bar);
    chip->setObjectName(u"languageChip"_s);
    chip->setStyleSheet(
        u"QPushButton{background:#5C6BC0;color:white;border:none;border-radius:12px;"
        u"padding:3px 12px;font-weight:700}"_s);
    connect(chip, &QPushButton::clicked, this, [this] { flows_->toggleLanguage(); });
    row->addWidget(chip);
    return bar;
}

// ---- Layout by size ---------------------------------------------------------

QWidget* OralAnswerTestControl::buildVideoTab() {
    const OralExamState& s = flows_->state();
    auto* tab = new QWidget(this);
    tab->setObjectName(u"videoTab"_s);
    const QSize window = this->window() ? this->window()->size() : size();
    // The header has just been added and may not be laid out yet, so its size hint is used rather
    // than its actual height, with 44 as a fallback. The max keeps a very low screen from giving a
    // negative height.
    const QSizeF area(width(), std::max(0, height() - (header_ ? header_->sizeHint().height() : 44)));
    twoColumns_ = useTwoColumns(window, 0);
    // -1 stands for no fixed height; only the stacked layout with a fixed video section sets a
    // real one.
    videoHeight_ = -1;
    if (twoColumns_) {
        auto* row = new QHBoxLayout(tab);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        // The width left for the source controls: the panel is 10 narrower than its column, and
        // its body has margins of 12 on both sides. A column of 400 gives a panel of 390 and 366
        // for the controls.
        sourcePanelWidth_ = int(leftColumnWidth(area)) - 10 - 24;
        QWidget* left = buildLeftPanel();
        left->setFixedWidth(int(leftColumnWidth(area)) - 10);
        row->addWidget(left);
        auto* right = new QVBoxLayout;
        right->setSpacing(8);
        if (s.videoReady()) right->addWidget(buildPreview(true));
        right->addWidget(s.phase == VideoPhase::setup ? buildSetupBody(area.height() < 220) : buildQuestionsList(true),
                         1);
        row->addLayout(right, 1);
        return tab;
    }
    // The same sum for the stacked layout: 8 on each side from this column and 10 on each side
    // inside the video section, so an area 400 wide leaves 364.
    sourcePanelWidth_ = int(area.width()) - 16 - 20;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // The video section gets a computed height during setup or while the answers are folded away.
    // Otherwise it keeps the height its layout gives it, and the questions take the remaining
    // room.
    const bool fixedVideo = s.answerSectionCollapsed || s.phase == VideoPhase::setup;
    if (!s.videoHidden) {
        QWidget* section = buildVideoSection(fixedVideo);
        if (fixedVideo) {
            StackedVideoInput in;
            in.tabHeight = area.height();
            in.landscape = area.width() > area.height();
            in.answerCollapsed = s.answerSectionCollapsed;
            in.browsingSearchResults = flows_->browsingSearchResults();
            videoHeight_ = stackedVideoHeight(in);
            section->setFixedHeight(int(videoHeight_));
        }
        column->addWidget(section, s.answerSectionCollapsed && s.phase != VideoPhase::assessed ? 1 : 0);
    }
    // With results on show there is nothing to fold: the toggle bar is left out, and the condition
    // below shows the body even if the section was collapsed before.
    if (s.phase != VideoPhase::assessed) column->addWidget(buildAnswerToggleBar());
    if (!s.answerSectionCollapsed || s.phase == VideoPhase::assessed)
        column->addWidget(
            s.phase == VideoPhase::setup ? buildSetupBody(area.height() < 220) : buildQuestionsList(false), 1);
    else
        column->addStretch(1);
    return tab;
}

QWidget* OralAnswerTestControl::buildLeftPanel() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Created without a parent; the layout it is added to takes ownership. The same holds for the
    // other build functions that return a bare scroll area or button.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"leftPanel"_s);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        u"QScrollArea#leftPanel{background:%1;border-radius:12px}"_s.arg(theme.secondaryBackground().name()));
    auto* body = new QWidget;
    body->setObjectName(u"leftPanelBody"_s);
    body->setStyleSheet(u"QWidget#leftPanelBody{background:%1}"_s.arg(theme.secondaryBackground().name()));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);
    col->addWidget(buildSourceControls(body));
    // The stretch takes up spare height, so that short controls stay at the top of the panel.
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* OralAnswerTestControl::buildVideoSection(bool) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"videoSection"_s);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        u"QScrollArea#videoSection{background:%1;border-radius:12px}"_s.arg(theme.secondaryBackground().name()));
    auto* body = new QWidget;
    body->setObjectName(u"videoSectionBody"_s);
    body->setStyleSheet(u"QWidget#videoSectionBody{background:%1}"_s.arg(theme.secondaryBackground().name()));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(10);
    const QSize window = this->window() ? this->window()->size() : size();
    // In a portrait window with a video ready, the source controls appear only during setup or
    // while the answer section is collapsed, which leaves the height to the questions. In
    // landscape, or without a video, they are shown in each phase.
    const bool landscape = window.width() > window.height();
    if (!landscape && s.videoReady()) {
        col->addWidget(buildPreview(false));
        if (s.phase == VideoPhase::setup || s.answerSectionCollapsed) col->addWidget(buildSourceControls(body));
    } else {
        if (s.videoReady()) col->addWidget(buildPreview(false));
        col->addWidget(buildSourceControls(body));
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* OralAnswerTestControl::buildAnswerToggleBar() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool collapsed = flows_->state().answerSectionCollapsed;
    auto* bar = new QPushButton(this);
    bar->setObjectName(u"answerToggleBar"_s);
    bar->setFixedHeight(32);
    bar->setIcon(MaterialIcons::qicon(collapsed ? u"keyboard_arrow_down"_s : u"keyboard_arrow_up"_s,
                                      QColor(0x5C, 0x6B, 0xC0), 20));
    // The label names what a tap does. Icon and text are fixed when built; the collapsed flag is
    // in the shape key, so a tap brings a new bar with the other label.
    bar->setText(collapsed ? t(u"Show Answer Section"_s, u"显示答题区"_s) : t(u"Change Video"_s, u"换视频"_s));
    bar->setStyleSheet(
        u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;font-weight:600}"_s.arg(
            theme.secondaryBackground().name(), theme.primaryText().name(), theme.alternate().name()));
    connect(bar, &QPushButton::clicked, this, [this] { flows_->toggleAnswerSection(); });
    return bar;
}

QPushButton* OralAnswerTestControl::generateButton(bool compact) {
    const bool busy = flows_->state().isGeneratingQuestions;
    auto* button = new QPushButton(flows_->generateButtonLabel(compact));
    button->setObjectName(compact ? u"compactGenerateButton"_s : u"generateButton"_s);
    button->setIcon(MaterialIcons::qicon(busy ? u"hourglass_top"_s : u"auto_awesome"_s, Qt::white, 18));
    // Blocks a second request while one is running. The busy flag is part of the shape key, so the
    // button is rebuilt with its label, icon and state when the run starts and when it ends.
    button->setEnabled(!busy);
    button->setStyleSheet(buttonStyle(QColor(0x7E, 0x57, 0xC2)));
    button->setMinimumHeight(compact ? 32 : 44);
    // The two sizes lead to different flows: the small one in the action bar regenerates, the
    // large one in the setup body generates.
    connect(button, &QPushButton::clicked, this, [this, compact] {
        if (compact)
            flows_->regenerateFromActionBar();
        else
            flows_->generateQuestionsWithAI();
    });
    return button;
}

QWidget* OralAnswerTestControl::buildSetupBody(bool shortArea) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"setupBody"_s);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    auto* body = new QWidget;
    body->setObjectName(u"setupBodyContent"_s);
    body->setStyleSheet(u"QWidget#setupBodyContent{background:transparent}"_s);
    auto* col = new QVBoxLayout(body);
    // The caller counts an area under 220 pixels high as short: 219 gives margins of 12, 220 gives
    // 24. Spacing and icon shrink along with them.
    const int margin = shortArea ? 12 : 24;
    col->setContentsMargins(margin, margin, margin, margin);
    col->setSpacing(shortArea ? 10 : 16);
    // Together with the stretch at the end, this centres the content vertically while there is
    // room; once there is not, both shrink to nothing and the area scrolls.
    col->addStretch(1);
    // The ring stands above whichever part follows, as loading the topic list does not depend on a
    // video being ready.
    if (s.isLoadingConfig) {
        auto* ring = new TurningCircleIndicator(QColor(0x5C, 0x6B, 0xC0), 28, 1200, 0, body);
        ring->setObjectName(u"configProgress"_s);
        col->addWidget(ring, 0, Qt::AlignHCenter);
    }
    if (!s.videoReady()) {
        auto* icon = new QLabel(body);
        const int size = shortArea ? 44 : 64;
        icon->setPixmap(MaterialIcons::qicon(u"videocam"_s, theme.secondaryText(), size).pixmap(size, size));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = new QLabel(t(u"Select a preprocessed video topic above to start the oral test."_s,
                                  u"请在上方选择已预处理的视频主题，开始口试练习。"_s),
                                body);
        text->setObjectName(u"setupPrompt"_s);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(u"QLabel{color:%1;font-size:15px}"_s.arg(theme.secondaryText().name()));
        col->addWidget(text);
    } else {
        auto* line = new QFrame(body);
        line->setFrameShape(QFrame::HLine);
        col->addWidget(line);
        // The same button follows in both cases; the wording depends on whether the video already
        // has questions that a new run would replace.
        auto* hint =
            new QLabel(flows_->questions().isEmpty() ? t(u"No preset questions for this video. Generate with AI:"_s,
                                                         u"此视频暂无预设题目，可用 AI 自动出题："_s)
                                                     : t(u"Regenerate questions with AI:"_s, u"可用 AI 重新出题："_s),
                       body);
        hint->setObjectName(u"generateHint"_s);
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setStyleSheet(u"QLabel{color:%1}"_s.arg(theme.primaryText().name()));
        col->addWidget(hint);
        col->addWidget(generateButton(false));
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* OralAnswerTestControl::buildActionBar() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* bar = new QWidget;
    bar->setObjectName(u"actionBar"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    auto* icon = new QLabel(bar);
    icon->setPixmap(MaterialIcons::qicon(u"list"_s, theme.primaryText(), 20).pixmap(20, 20));
    row->addWidget(icon);
    auto* counter = new ElidedLabel(bar);
    counter->setObjectName(u"questionCounter"_s);
    counter->setText(flows_->counterText());
    counter->setStyleSheet(u"QLabel{color:%1;font-weight:600}"_s.arg(theme.primaryText().name()));
    row->addWidget(counter, 1);
    // Submitting is offered only while answering; once assessed, the New Test button further down
    // takes its place.
    if (s.phase == VideoPhase::answering) {
        auto* submit =
            new QPushButton(s.isAssessing ? t(u"Assessing..."_s, u"评估中..."_s) : t(u"Submit"_s, u"提交评估"_s), bar);
        submit->setObjectName(u"submitButton"_s);
        submit->setIcon(MaterialIcons::qicon(s.isAssessing ? u"hourglass_top"_s : u"check"_s, Qt::white, 18));
        submit->setEnabled(!s.isAssessing);
        submit->setMinimumHeight(32);
        connect(submit, &QPushButton::clicked, this, [this] { flows_->submitVideoAssessment(); });
        // Kept so that updateInPlace can recolour the button as answers come in; rebuild clears it
        // before the old button is deleted.
        submitButton_ = submit;
        row->addWidget(submit);
    }
    // Blank or space-only addresses give no button. The blank test is also in the shape key, so
    // the button comes and goes with the address.
    if (!s.videoUrl.trimmed().isEmpty()) row->addWidget(generateButton(true));
    if (s.phase == VideoPhase::assessed) {
        auto* again = new QPushButton(t(u"New Test"_s, u"新测试"_s), bar);
        again->setObjectName(u"newTestButton"_s);
        again->setIcon(MaterialIcons::qicon(u"refresh"_s, Qt::white, 18));
        again->setStyleSheet(buttonStyle(QColor(0x5C, 0x6B, 0xC0)));
        again->setMinimumHeight(32);
        connect(again, &QPushButton::clicked, this, [this] { flows_->resetVideoTest(); });
        row->addWidget(again);
    }
    auto* toggle = new QPushButton(bar);
    toggle->setObjectName(u"videoToggle"_s);
    toggle->setFixedSize(34, 32);
    // Icon and tooltip show what a tap will do, so a hidden video has the plain camera. The tinted
    // background below marks the hidden state itself.
    toggle->setIcon(MaterialIcons::qicon(s.videoHidden ? u"videocam"_s : u"videocam_off"_s, theme.primaryText(), 18));
    toggle->setToolTip(s.videoHidden ? t(u"Show Video"_s, u"显示视频"_s) : t(u"Hide Video"_s, u"隐藏视频"_s));
    toggle->setStyleSheet(u"QPushButton{background:%1;border:1px solid %2;border-radius:8px}"_s.arg(
        s.videoHidden ? u"rgba(92,107,192,0.18)"_s : u"transparent"_s, theme.alternate().name()));
    connect(toggle, &QPushButton::clicked, this, [this] { flows_->toggleVideoHidden(); });
    row->addWidget(toggle);
    return bar;
}

}  // namespace quillon

#include "moc_oral_answer_test_control.cpp"
