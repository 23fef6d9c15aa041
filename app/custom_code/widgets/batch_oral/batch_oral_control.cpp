/*
 * Builds the batch assessment screen once and afterwards brings its widgets up to the state of a
 * run controller. Input goes one way, from a widget's signal to a controller call; the display
 * comes back through the controller's changed signal or the app state listener into refresh, which
 * hands on to a method per part. The widgets exist only after build, so build must run before the
 * first refresh. Student cards and grade menu entries are the exceptions: they are made and
 * deleted during refreshes. While a run goes on, a one-second timer renews the progress part
 * alone.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/batch_oral/batch_detail_panel.h"
#include "app/custom_code/widgets/batch_oral/batch_icons.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_clock.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/batch_progress_line.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_screen_services.h"
#include "app/custom_code/widgets/batch_oral/batch_report_view.h"
#include "app/custom_code/widgets/batch_oral/batch_student_card.h"
#include "app/custom_code/widgets/batch_oral/batch_tint_box.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace batch_oral;

namespace {

// Whole seconds, rounded down, with the hour shown only when there is one: 65000 ms gives "01:05",
// and 3725000 ms is 3725 s, so h = 1, m = 62 % 60 = 2, s = 5 and the text is "1:02:05". A negative
// time counts as zero and gives "00:00".
QString clockText(qint64 ms) {
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    if (h > 0) return u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return u"%1:%2"_s.arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

// The common look of the large coloured buttons. The caller sets the text later, in a refresh,
// because it depends on the language. The colour goes into the style sheet as "#rrggbb"; a
// disabled button turns grey whatever its colour.
QPushButton* actionButton(const QString& name, QStyle::StandardPixmap icon, const QColor& colour, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(batchIcon(icon));
    b->setMinimumHeight(44);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; border-radius: 10px; "
        u"padding: 4px 12px; font-weight: bold; } QPushButton:disabled { background: #bdbdbd; }"_s.arg(colour.name()));
    return b;
}

}  // namespace

// Passes no services, because the default ones need the screen itself, which does not exist yet at
// this point; the other constructor makes them in its body.
BatchOralControl::BatchOralControl(LWAppState& appState, QWidget* parent)
    : BatchOralControl(nullptr, std::make_shared<RealBatchOralClock>(), appState, parent) {}

BatchOralControl::BatchOralControl(std::shared_ptr<BatchOralServices> services, std::shared_ptr<BatchOralClock> clock,
                                   LWAppState& appState, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), clock_(std::move(clock)), appState_(appState) {
    // A null service or clock means the real one, so the controller below can be given plain
    // references.
    if (!services_) services_ = makeBatchOralScreenServices(this, appState_);
    if (!clock_) clock_ = std::make_shared<RealBatchOralClock>();
    // The controller is handed references into services_ and clock_. Both are declared before
    // controller_ and so are destroyed after it; keep that order.
    controller_ = std::make_unique<BatchOralRunController>(*services_, *clock_);
    connect(controller_.get(), &BatchOralRunController::changed, this, &BatchOralControl::refresh);
    // The returned id is what the destructor needs to take the listener out again. The guarded
    // pointer turns a late notification into a no-op once the screen is gone.
    appStateListener_ = appState_.addListener([self = QPointer<BatchOralControl>(this)] {
        if (self) self->refresh();
    });
    // The tick renews just the progress part, since between changes of state only the elapsed time
    // moves. It is not started here: refreshBottomBar starts and stops it with the run.
    elapsedTick_.setInterval(1000);
    connect(&elapsedTick_, &QTimer::timeout, this, &BatchOralControl::refreshProgress);
    // Leaving the screen asks before a list with pupils on it goes, as the refresh does.
    LeaveCheck::install(this, [self = QPointer<BatchOralControl>(this)]() -> QCoro::Task<bool> {
        // A screen that is already gone has nothing to lose, so leaving is allowed. Otherwise the
        // question's task is taken first and awaited after, so that self is not read again once
        // the wait has begun and the screen may have been closed.
        if (!self) co_return true;
        QCoro::Task<bool> asking = self->controller_->askToLeave();
        co_return co_await std::move(asking);
    });
    // This order matters: refresh writes to widgets through pointers that are null until build has
    // set them.
    build();
    refresh();
}

BatchOralControl::~BatchOralControl() {
    // Taken out before anything is torn down, so a notification from the app state, which outlives
    // the screen, cannot reach it half destroyed.
    appState_.removeListener(appStateListener_);
    // The controller goes first: a run in progress sees it gone and ends.
    controller_.reset();
}

// ---- Building ---------------------------------------------------------------

void BatchOralControl::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    column->addWidget(buildConfigRow());
    // The stretch of 1 gives spare height to the main content; header, settings and bottom bar
    // have none.
    column->addWidget(buildMainContent(), 1);
    column->addWidget(buildBottomBar());
}

QWidget* BatchOralControl::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header);
    icon->setPixmap(batchIcon(QStyle::SP_DirHomeIcon).pixmap(24, 24));
    title_ = new QLabel(header);
    title_->setTextFormat(Qt::PlainText);
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title_->setFont(big);
    viewSwitch_ = new QToolButton(header);
    viewSwitch_->setObjectName(u"viewSwitchButton"_s);
    viewSwitch_->setAutoRaise(true);
    // The click only passes the opposite of the present view to the controller; the page, icon and
    // tooltip follow in the refresh.
    connect(viewSwitch_, &QToolButton::clicked, this,
            [this] { controller_->setShowReport(!controller_->showReport()); });
    clear_ = new QToolButton(header);
    clear_->setObjectName(u"clearButton"_s);
    clear_->setAutoRaise(true);
    clear_->setIcon(batchIcon(QStyle::SP_BrowserReload));
    // The handle is kept for the length of the handler and not awaited, so the click returns to
    // the event loop while the question is still open.
    connect(clear_, &QToolButton::clicked, this, [this] { [[maybe_unused]] auto t = controller_->askToClearAll(); });
    row->addWidget(icon);
    row->addWidget(title_, 1);
    row->addWidget(viewSwitch_);
    row->addWidget(clear_);
    return header;
}

QWidget* BatchOralControl::buildConfigRow() {
    auto* config = new QWidget(this);
    auto* row = new QHBoxLayout(config);
    row->setContentsMargins(0, 0, 0, 0);
    topic_ = new QLineEdit(config);
    topic_->setObjectName(u"topicField"_s);
    topic_->addAction(batchIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::LeadingPosition);
    // This signal fires for typing and also for setText from code, so a refresh that set the text
    // blindly would come back here. refreshConfigRow therefore compares before it sets.
    connect(topic_, &QLineEdit::textChanged, this, [this](const QString& text) { controller_->setTopic(text); });
    grade_ = new QToolButton(config);
    grade_->setObjectName(u"gradeButton"_s);
    grade_->setPopupMode(QToolButton::InstantPopup);
    grade_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grade_->setMinimumHeight(topic_->sizeHint().height());
    // Left empty here; rebuildGradeMenu fills it during the first refresh, when language and grade
    // are known.
    gradeMenu_ = new QMenu(grade_);
    grade_->setMenu(gradeMenu_);
    row->addWidget(topic_, 1);
    row->addWidget(grade_);
    return config;
}

QWidget* BatchOralControl::buildMainContent() {
    // Pages are chosen by pointer, never by index, so their order here is free except that the
    // first one added is current until refresh picks another.
    main_ = new QStackedWidget(this);
    main_->addWidget(buildEmptyState());
    main_->addWidget(buildStudentListView());
    reportView_ = new BatchReportView(main_);
    main_->addWidget(reportView_);
    return main_;
}

QWidget* BatchOralControl::buildEmptyState() {
    emptyState_ = new QWidget(this);
    auto* column = new QVBoxLayout(emptyState_);
    column->addStretch(1);
    auto* icon = new QLabel(emptyState_);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(batchIcon(QStyle::SP_ArrowUp).pixmap(56, 56));
    emptyTitle_ = new QLabel(emptyState_);
    emptyTitle_->setTextFormat(Qt::PlainText);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    QFont bold = emptyTitle_->font();
    bold.setBold(true);
    emptyTitle_->setFont(bold);
    emptyFormats_ = new QLabel(emptyState_);
    emptyFormats_->setTextFormat(Qt::PlainText);
    emptyFormats_->setAlignment(Qt::AlignCenter);
    upload_ = actionButton(u"uploadButton"_s, QStyle::SP_DialogOpenButton, palette::kIndigo, emptyState_);
    // Undoes the expanding width from actionButton, so that the button keeps its natural size and
    // is centred instead of filling the row.
    upload_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(upload_, &QPushButton::clicked, this, [this] { controller_->uploadFiles(); });
    column->addWidget(icon);
    column->addWidget(emptyTitle_);
    column->addWidget(emptyFormats_);
    column->addWidget(upload_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return emptyState_;
}

QWidget* BatchOralControl::buildStatsBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    addFiles_ = new QPushButton(bar);
    addFiles_->setObjectName(u"addFilesButton"_s);
    addFiles_->setIcon(batchIcon(QStyle::SP_FileDialogNewFolder));
    connect(addFiles_, &QPushButton::clicked, this, [this] { controller_->uploadFiles(); });
    selectAll_ = new QCheckBox(bar);
    selectAll_->setObjectName(u"selectAllBox"_s);
    // Uses clicked and not toggled: clicked comes from the user alone, so the setChecked in
    // refreshStatsBar cannot set off another toggle of the selection.
    connect(selectAll_, &QCheckBox::clicked, this, [this] { controller_->toggleSelectAll(); });
    stats_ = new QLabel(bar);
    stats_->setObjectName(u"statsLabel"_s);
    stats_->setTextFormat(Qt::PlainText);
    row->addWidget(addFiles_);
    row->addWidget(selectAll_);
    row->addStretch(1);
    row->addWidget(stats_);
    return bar;
}

QWidget* BatchOralControl::buildStudentListView() {
    listView_ = new QWidget(this);
    auto* column = new QVBoxLayout(listView_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildStatsBar());
    listScroll_ = new QScrollArea(listView_);
    listScroll_->setWidgetResizable(true);
    listScroll_->setFrameShape(QFrame::NoFrame);
    cardsHost_ = new QWidget(listScroll_);
    cardsLayout_ = new QVBoxLayout(cardsHost_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(6);
    // This stretch stays the last item of the layout and pushes a short list of cards to the top.
    // refreshStudentList relies on it when it inserts new cards.
    cardsLayout_->addStretch(1);
    listScroll_->setWidget(cardsHost_);
    column->addWidget(listScroll_, 1);
    detailPanel_ = new BatchDetailPanel(listView_);
    // An active index of -1 means no student is open; the next refresh of the list then hides the
    // panel.
    connect(detailPanel_, &BatchDetailPanel::closeClicked, this, [this] { controller_->setActiveIndex(-1); });
    column->addWidget(detailPanel_);
    return listView_;
}

QWidget* BatchOralControl::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(bar);
    status_->setObjectName(u"statusLabel"_s);
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    progress_ = new QLabel(bar);
    progress_->setObjectName(u"progressLabel"_s);
    progress_->setTextFormat(Qt::PlainText);
    progress_->setAlignment(Qt::AlignCenter);
    progressBar_ = new BatchProgressLine(palette::kIndigo, bar);
    progressBar_->setObjectName(u"progressBar"_s);
    column->addWidget(status_);
    column->addWidget(progress_);
    column->addWidget(progressBar_);

    auto* row = new QHBoxLayout;
    assess_ = actionButton(u"assessButton"_s, QStyle::SP_MediaPlay, palette::kIndigo, bar);
    pause_ = actionButton(u"pauseButton"_s, QStyle::SP_MediaPause, palette::kOrange, bar);
    resume_ = actionButton(u"resumeButton"_s, QStyle::SP_MediaPlay, palette::kOrange, bar);
    stop_ = actionButton(u"stopButton"_s, QStyle::SP_MediaStop, palette::kRed, bar);
    download_ = actionButton(u"downloadButton"_s, QStyle::SP_DialogSaveButton, palette::kGreen, bar);
    connect(assess_, &QPushButton::clicked, this, [this] { controller_->assessSelected(); });
    connect(pause_, &QPushButton::clicked, this, [this] { controller_->pauseAssessment(); });
    connect(resume_, &QPushButton::clicked, this, [this] { controller_->resumeAssessment(); });
    connect(stop_, &QPushButton::clicked, this, [this] { controller_->stopAssessment(); });
    connect(download_, &QPushButton::clicked, this, [this] { controller_->downloadReport(); });
    // Equal stretch shares the row evenly among the buttons that are visible; hidden ones take no
    // room, so two visible buttons get half each.
    for (QPushButton* b : {assess_, pause_, resume_, stop_, download_}) row->addWidget(b, 1);
    column->addLayout(row);
    return bar;
}

// ---- Refreshing ---------------------------------------------------------------

void BatchOralControl::applyTheme() {
    // Runs at every refresh, so it leaves early when the brightness is unchanged. The themed_ flag
    // is needed for the first call: darkTheme_ starts as false, and a light theme would otherwise
    // look already applied.
    const bool dark = LoomworkTheme::isDarkAt(this);
    if (themed_ && dark == darkTheme_) return;
    themed_ = true;
    darkTheme_ = dark;
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Starts from the present palette and replaces only these roles. Child widgets inherit them,
    // so the colours are set once, on the screen, and not per widget.
    QPalette p = palette();
    p.setColor(QPalette::Window, theme.primaryBackground());
    p.setColor(QPalette::Base, theme.secondaryBackground());
    p.setColor(QPalette::WindowText, theme.primaryText());
    p.setColor(QPalette::Text, theme.primaryText());
    p.setColor(QPalette::Mid, theme.alternate());
    setPalette(p);
    setAutoFillBackground(true);
}

void BatchOralControl::refresh() {
    // The destructor drops the controller while the widgets still exist; a refresh arriving from
    // then on must not touch it.
    if (!controller_) return;
    applyTheme();
    refreshHeader();
    refreshConfigRow();
    // The empty list is tested first and wins over the report flag: with no students the upload
    // page shows even if showReport is still set.
    const BatchOralRunController& c = *controller_;
    if (c.students().isEmpty())
        main_->setCurrentWidget(emptyState_);
    else if (c.showReport())
        main_->setCurrentWidget(reportView_);
    else
        main_->setCurrentWidget(listView_);

    emptyTitle_->setText(c.t(u"Upload student oral recordings to begin"_s, u"上传学生口语音频开始评估"_s));
    emptyFormats_->setText(c.t(u"Supported formats: MP3, WAV"_s, u"支持格式：MP3、WAV"_s));
    upload_->setText(c.t(u"Upload Audio Files"_s, u"上传音频文件"_s));

    // Only the view on screen is brought up to date; the other one is when it is shown.
    refreshStatsBar();
    if (main_->currentWidget() == listView_) refreshStudentList();
    if (main_->currentWidget() == reportView_) reportView_->present(c);
    refreshBottomBar();
}

void BatchOralControl::refreshHeader() {
    const BatchOralRunController& c = *controller_;
    title_->setText(c.t(u"Batch Oral Assessment"_s, u"批量口语评估"_s));
    // The switch appears with the first completed student, as the report covers completed students
    // only.
    viewSwitch_->setVisible(c.completedCount() > 0);
    const QIcon& switchIcon =
        batchIcon(c.showReport() ? QStyle::SP_FileDialogListView : QStyle::SP_FileDialogContentsView);
    // Sets the icon only when it differs, sparing the button an update at every refresh. The
    // comparison works because batchIcon hands out the cached icon, and copies of one icon share a
    // cache key.
    if (viewSwitch_->icon().cacheKey() != switchIcon.cacheKey()) viewSwitch_->setIcon(switchIcon);
    viewSwitch_->setToolTip(c.showReport() ? c.t(u"Show student list"_s, u"显示学生列表"_s)
                                           : c.t(u"Show report"_s, u"显示报告"_s));
    clear_->setToolTip(c.t(u"Clear all"_s, u"清除全部"_s));
    // Off during a run, as are the topic, the grade, adding files and selecting all, so the batch
    // and its settings cannot be changed from these controls under a running assessment.
    clear_->setEnabled(!c.isAssessing());
}

void BatchOralControl::rebuildGradeMenu() {
    const BatchOralRunController& c = *controller_;
    const QString language = c.t(u"en"_s, u"zh"_s);
    // Clearing a menu deletes its actions, so the entries are made anew only when the language or
    // the grade has changed. The remembered values start as an empty text and -1; the empty text
    // matches neither language, so the first call builds the menu.
    if (language == gradeMenuLanguage_ && c.selectedGradeIndex() == gradeMenuLevel_) return;
    gradeMenuLanguage_ = language;
    gradeMenuLevel_ = c.selectedGradeIndex();
    gradeMenu_->clear();
    auto* group = new QActionGroup(gradeMenu_);
    // Grades count from 1 on the screen and from 0 in the controller: k = 3 is labelled "P3" or
    // "小学 3 年级" and stands for index 2. The lambda copies k, since the loop variable is gone by
    // the time an entry is chosen.
    for (int k = 1; k <= 6; ++k) {
        const QString label = language == u"zh"_s ? u"小学 %1 年级"_s.arg(k) : u"P%1"_s.arg(k);
        QAction* action = gradeMenu_->addAction(label);
        action->setCheckable(true);
        action->setChecked(k - 1 == c.selectedGradeIndex());
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, k] { controller_->setSelectedGradeIndex(k - 1); });
    }
}

void BatchOralControl::refreshConfigRow() {
    const BatchOralRunController& c = *controller_;
    const bool idle = !c.isAssessing();
    topic_->setPlaceholderText(c.t(u"Title / Topic (e.g. 我的假期)"_s, u"标题/主题（例如：我的假期）"_s));
    topic_->setEnabled(idle);
    // Setting the text moves the cursor to the end and clears any selection. While the teacher
    // types, field and controller agree and the field is left alone; it is set only when the topic
    // changed elsewhere.
    if (topic_->text() != c.topic()) topic_->setText(c.topic());
    grade_->setText(u"P%1 ▾"_s.arg(c.selectedGradeIndex() + 1));
    grade_->setToolTip(c.t(u"Student Level"_s, u"年级"_s));
    grade_->setEnabled(idle);
    rebuildGradeMenu();
}

void BatchOralControl::refreshStatsBar() {
    const BatchOralRunController& c = *controller_;
    const QList<BatchStudent>& students = c.students();
    addFiles_->setText(c.t(u"Add Files"_s, u"添加文件"_s));
    addFiles_->setEnabled(!c.isAssessing());
    // A student counts as open when neither completed nor failed. Once none is left there is
    // nothing for "Select All" to act on, so the box is hidden.
    bool anyOpen = false;
    for (const BatchStudent& s : students)
        anyOpen = anyOpen || (s.status != StudentStatus::completed && s.status != StudentStatus::failed);
    selectAll_->setVisible(anyOpen);
    selectAll_->setText(c.t(u"Select All"_s, u"全选"_s));
    // The box flips by itself on a click; this puts it back to what the controller holds, which
    // decides.
    selectAll_->setChecked(c.selectAll());
    selectAll_->setEnabled(!c.isAssessing());
    stats_->setText(c.t(u"Total: %1 | Done: %2 | Fail: %3"_s, u"共 %1 | 完成: %2 | 失败: %3"_s)
                        .arg(students.size())
                        .arg(c.completedCount())
                        .arg(c.failedCount()));
}

void BatchOralControl::refreshStudentList() {
    // Makes the number of cards match the number of students, then fills every card from the
    // controller. It may end with fewer cards than students, in which case it books another pass
    // for the next turn of the event loop.
    const BatchOralRunController& c = *controller_;
    const QList<BatchStudent>& students = c.students();
    // Cards follow the list by position; a card keeps its widgets between
    // changes and repaints only what its look changed.
    while (cards_.size() > students.size()) {
        BatchStudentCard* card = cards_.takeLast();
        cardsLayout_->removeWidget(card);
        delete card;
    }
    // New cards are made a few per turn of the event loop: adding a whole
    // class at once never stalls the screen.
    int made = 0;
    // With kCardsPerTurn at 8, a list of 20 students has 8 cards after the first pass, 16 after
    // the second and 20 after the third. The size is tested first, so a complete list makes no
    // card.
    while (cards_.size() < students.size() && made++ < kCardsPerTurn) {
        auto* card = new BatchStudentCard(cardsHost_);
        // The signals carry a student id and no position, because a card does not belong to one
        // student: after a removal the same card may show the next one.
        connect(card, &BatchStudentCard::tapped, this, [this](const QString& id) { controller_->tapStudent(id); });
        connect(card, &BatchStudentCard::selectionToggled, this,
                [this](const QString& id) { controller_->toggleStudentSelection(id); });
        connect(card, &BatchStudentCard::removeClicked, this,
                [this](const QString& id) { controller_->removeStudent(id); });
        connect(card, &BatchStudentCard::expandClicked, this,
                [this](const QString& id) { controller_->toggleExpanded(id); });
        // The index equals the number of cards so far, which is the place of the closing stretch:
        // with 3 cards at 0 to 2 the new one goes in at 3 and the stretch moves to 4.
        cardsLayout_->insertWidget(int(cards_.size()), card);
        cards_.append(card);
    }
    // Old cards are filled again too, since a change in the list shifts students between
    // positions: when the first of three goes, card 0 takes the former second student and card 1
    // the former third.
    for (int i = 0; i < cards_.size(); ++i) cards_[i]->present(CardLook::of(c, i));
    // The flag keeps a single pass booked however many refreshes come in between; without it each
    // of them would add its own timer.
    if (cards_.size() < students.size() && !moreCardsPending_) {
        moreCardsPending_ = true;
        // The flag is cleared before the call so that this pass can book the next. If another page
        // is showing by now, the chain ends here, and the refresh that brings the list back takes
        // it up again. With the screen as context, the timer is dropped when the screen goes.
        QTimer::singleShot(0, this, [this] {
            moreCardsPending_ = false;
            if (main_->currentWidget() == listView_) refreshStudentList();
        });
    }

    const int active = c.activeIndex();
    // The range check comes before the element access: the index is -1 when no student is open and
    // could lie past the end of a shortened list. The panel also needs a completed student with a
    // result to show.
    const bool panel = active >= 0 && active < students.size() && students[active].status == StudentStatus::completed &&
                       students[active].result;
    detailPanel_->setVisible(panel);
    if (panel) detailPanel_->present(c, active);
}

void BatchOralControl::refreshBottomBar() {
    const BatchOralRunController& c = *controller_;
    const bool running = c.isAssessing();
    status_->setText(c.statusMessage());
    // An empty message hides the label, so it leaves no blank line above the buttons.
    status_->setVisible(!c.statusMessage().isEmpty());
    setTextColour(status_, running ? palette::kStatusRunning : palette::kStatusIdle);

    assess_->setText(c.t(u"Assess Selected"_s, u"评估选中"_s));
    pause_->setText(c.t(u"Pause"_s, u"暂停"_s));
    resume_->setText(c.t(u"Resume"_s, u"继续"_s));
    stop_->setText(c.t(u"Stop"_s, u"停止"_s));
    download_->setText(c.t(u"Download\nReport"_s, u"下载\n报告"_s));
    // Which buttons show follows from the run: during one, Stop with either Pause or Resume;
    // outside one, Assess if a student can be assessed and Download if one is completed. Pause and
    // Resume are never visible together.
    assess_->setVisible(!running && c.hasAssessable());
    pause_->setVisible(running && !c.isPaused());
    resume_->setVisible(running && c.isPaused());
    stop_->setVisible(running);
    download_->setVisible(!running && c.completedCount() > 0);

    // Starting an active timer would restart its second. With refreshes coming more often than
    // that, the tick would never fire, hence the check.
    if (running && !elapsedTick_.isActive()) elapsedTick_.start();
    if (!running) elapsedTick_.stop();
    // Called directly as well, so the counts are right at once and the final figures appear after
    // the timer has stopped.
    refreshProgress();
}

void BatchOralControl::refreshProgress() {
    const BatchOralRunController& c = *controller_;
    const RunProgress p = c.progress();
    // A total of zero means there is no run to report. After a run the text stays as a summary
    // while the bar goes, and emptying the list hides both.
    const bool shown = p.total > 0 && !c.students().isEmpty();
    progress_->setVisible(shown);
    progressBar_->setVisible(shown && p.running);
    if (!shown) return;
    const QString time = clockText(p.elapsedMs);
    // Three wordings: paused, running, or summary of the last run. In the running one, name,
    // counts and time go in with one arg call, which replaces all places in a single pass; a
    // student name that contains "%4" is thus left as it is. The Chinese summary puts %2 before
    // %1, which is fine because values are matched by number and not by place.
    QString text;
    if (p.running && p.paused)
        text = c.t(u"Paused · Done %1 of %2 · Failed %3 · %4"_s, u"已暂停 · 完成 %1/%2 · 失败 %3 · %4"_s)
                   .arg(p.completed)
                   .arg(p.total)
                   .arg(p.failed)
                   .arg(time);
    else if (p.running)
        text = c.t(u"Student %1 of %2: %3 · Done %4 · Failed %5 · %6"_s, u"第 %1/%2 名：%3 · 完成 %4 · 失败 %5 · %6"_s)
                   .arg(p.position)
                   .arg(p.total)
                   .arg(p.currentName, QString::number(p.completed), QString::number(p.failed), time);
    else
        text = c.t(u"Last run: %1 of %2 assessed (%3 completed, %4 failed) in %5"_s,
                   u"上次评估：%2 名中已评估 %1 名（完成 %3，失败 %4），用时 %5"_s)
                   .arg(p.finished)
                   .arg(p.total)
                   .arg(p.completed)
                   .arg(p.failed)
                   .arg(time);
    progress_->setText(text);
    // The bar counts finished students and not the position of the current one, so the student
    // being assessed does not yet add to it.
    progressBar_->setProgress(p.finished, p.total);
}

// Reads the page actually shown, not the controller's flags, so it tells what the last refresh put
// on screen.
BatchOralControl::View BatchOralControl::currentView() const {
    if (main_->currentWidget() == emptyState_) return View::empty;
    if (main_->currentWidget() == reportView_) return View::report;
    return View::studentList;
}

// Null for a negative index, for one past the end, and for a student whose card is still to be
// made.
BatchStudentCard* BatchOralControl::cardAt(int index) const {
    return index >= 0 && index < cards_.size() ? cards_[index] : nullptr;
}

}  // namespace quillon

#include "moc_batch_oral_control.cpp"
