/*
 * Signals from the lesson content and the playback lead to refresh, which copies their state into
 * the child widgets, chooses which are shown for the current view and then calls relayout for the
 * geometry. relayout in turn works out the landscape and tablet flags and, when one has changed,
 * calls refresh once more before placing anything. paintEvent draws what lies behind the children:
 * the page, or the loading and error pictures. Highlight moves take a shorter path that touches
 * just the grid and its scroll position. Notifications from the app state drive the download veil
 * and reload a lesson whose pack has become ready.
 */
#include "app/custom_code/widgets/read_book_control/read_book_control.h"

#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/grade_state_store.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/actions/reader/lesson_player.h"
#include "app/custom_code/actions/reader/reader_playback.h"
#include "app/custom_code/widgets/read_book_control/character_grid.h"
#include "app/custom_code/widgets/read_book_control/download_overlay.h"
#include "app/custom_code/widgets/read_book_control/paper_texture_painter.h"
#include "app/custom_code/widgets/read_book_control/reader_button.h"
#include "app/custom_code/widgets/read_book_control/reader_panel.h"
#include "app/custom_code/widgets/read_book_control/reader_theme_picture.h"
#include "app/custom_code/widgets/read_book_control/word_tooltip.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/notify/watchable.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace quillon {

namespace {

const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kOrangeDeep(0xF5, 0x7C, 0x00);
const QColor kPurple(0x7E, 0x57, 0xC2);
const QColor kAmber(0xFF, 0xB3, 0x00);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The part before the first space, after trimming: "3A Title" gives "3A", and a name without a
// space comes back whole. An empty name gives an empty code, which both callers test for before
// taking its first character for the pack key.
QString lessonCodeOf(const QString& lesson) {
    const QString t = lesson.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    return space < 0 ? t : t.left(space);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a lesson name or notice
// containing markup characters would be shown as rich text.
QLabel* plainLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// The order matters. Every child that refresh and relayout touch is made first, then the signals
// are connected, and the book is loaded after that, so a signal sent during the load finds
// complete widgets and connected slots.
ReadBookControl::ReadBookControl(ReadBookContext context, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), onBack_(std::move(onBack)) {
    // One timer source is shared by the playback, the grid, the tooltip and the mascot line, so a
    // fake source given in the context drives all of them together.
    timers_ = context_.timers ? context_.timers : std::make_shared<RealTimerSource>();
    content_ = std::make_unique<ReaderLessonContent>(
        ReaderLessonContent::Services{context_.content, context_.words, context_.loadCatalogue, context_.loadPathMap});
    LessonPlayer* player = context_.makePlayer ? context_.makePlayer() : newLessonPlayer();
    playback_ = new ReaderPlayback(*content_, player, timers_, this);

    back_ = new ReaderButton(this);
    back_->setGlyph(ReaderButton::Glyph::back);
    badge_ = new ReaderButton(this);
    badge_->setGlyph(ReaderButton::Glyph::book);
    // The badge and the counter use the button class for their look; neither has a click handler.
    badge_->setInteractive(false);
    badge_->setFaintWhenInert(false);
    title_ = plainLabel(this);
    pinyinChip_ = new ReaderButton(this);
    pinyinChip_->setText(QStringLiteral("拼"));
    prev_ = new ReaderButton(this);
    prev_->setGlyph(ReaderButton::Glyph::chevronLeft);
    counter_ = new ReaderButton(this);
    counter_->setInteractive(false);
    counter_->setFaintWhenInert(false);
    next_ = new ReaderButton(this);
    next_->setGlyph(ReaderButton::Glyph::chevronRight);
    notice_ = plainLabel(this);
    // Wrapping lets relayout give a long notice several lines, using the height it needs at the
    // available width.
    notice_->setWordWrap(true);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The grid follows the width of the viewport, so with the horizontal bar off the text scrolls
    // vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // The page (paper, theme picture) shows through the text area.
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent because setWidget below hands ownership to the scroll area.
    grid_ = new CharacterGrid(timers_);
    grid_->setAutoFillBackground(false);
    scroll_->setWidget(grid_);
    // A sibling of the scroll area, not a child: relayout gives both the same rectangle, so the
    // veil stays in place while the text scrolls.
    overlay_ = new DownloadOverlay(this);
    overlay_->hide();

    panel_ = new ReaderPanel(this);
    // These labels and the three buttons after them are children of the panel. They hide with it,
    // and relayout places them in the panel's own coordinates.
    position_ = plainLabel(panel_);
    duration_ = plainLabel(panel_);
    readAloud_ = new ReaderButton(panel_);
    speed_ = new ReaderButton(panel_);
    autoScroll_ = new ReaderButton(panel_);
    autoScroll_->setGlyph(ReaderButton::Glyph::autoScroll);
    // A child of the reader itself, because it has to show in the error view, where the panel is
    // hidden.
    retry_ = new ReaderButton(this);
    retry_->setText(QStringLiteral("Retry"));
    retry_->hide();
    makeMascot();
    tooltip_ = new WordTooltip(timers_, this);
    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setDuration(300);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { scroll_->verticalScrollBar()->setValue(v.toInt()); });

    connect(back_, &ReaderButton::clicked, this, [this] {
        if (onBack_) onBack_();
    });
    connect(pinyinChip_, &ReaderButton::clicked, this, [this] {
        if (sayWhatIsMissing(u"There is no pinyin to show yet: ", u"还没有拼音可以显示：")) return;
        _showPinyin = !_showPinyin;
        if (context_.haptic) context_.haptic();
        refresh();
    });
    // The limits are kept in refresh, which makes this button inert at the first lesson and the
    // next button inert at the last.
    connect(prev_, &ReaderButton::clicked, this, [this] { content_->loadLesson(content_->currentLessonIndex() - 1); });
    connect(next_, &ReaderButton::clicked, this, [this] { content_->loadLesson(content_->currentLessonIndex() + 1); });
    connect(readAloud_, &ReaderButton::clicked, this, [this] {
        if (sayWhatIsMissing(u"There is nothing to read aloud yet: ", u"还没有可以朗读的内容：")) return;
        playback_->togglePlayPause();
    });
    connect(speed_, &ReaderButton::clicked, this, &ReadBookControl::openSpeedMenu);
    connect(autoScroll_, &ReaderButton::clicked, this, [this] {
        if (sayWhatIsMissing(u"There is no text to follow yet: ", u"还没有可以跟读的课文：")) return;
        _autoScroll = !_autoScroll;
        if (context_.haptic) context_.haptic();
        refresh();
    });
    // The selection is asked for again at each retry, so a book or lesson chosen since the failed
    // load is the one that gets loaded.
    connect(retry_, &ReaderButton::clicked, this,
            [this] { content_->loadBookData(context_.selection ? context_.selection() : ReaderSelection{}); });
    connect(grid_, &CharacterGrid::characterTapped, this, [this](int i) { playback_->seekToCharacter(i); });
    // The tooltip is shown on the top-level window, so the cell's screen position is converted to
    // that window's coordinates, not to the reader's.
    connect(grid_, &CharacterGrid::characterLongPressed, this, [this](int position, QRect cellOnScreen) {
        QWidget* host = window();
        const QRectF cell(host->mapFromGlobal(cellOnScreen.topLeft()), cellOnScreen.size());
        tooltip_->show(host, cell, position, content_->lessonText(), content_->pinyinMap(), content_->translations(),
                       dark());
    });
    // The tooltip reports a position in the lesson text, the same number the long press gave it,
    // hence the seek by text position here.
    connect(tooltip_, &WordTooltip::speakerTapped, this,
            [this](int position) { playback_->seekToTextPosition(position); });

    connect(content_.get(), &ReaderLessonContent::changed, this, &ReadBookControl::refresh);
    connect(content_.get(), &ReaderLessonContent::lessonReady, this, &ReadBookControl::triggerLessonSpeech);
    connect(playback_, &ReaderPlayback::changed, this, &ReadBookControl::refresh);
    // Kept apart from the changed signal so that a step of the highlight need not rebuild colours,
    // texts and layout.
    connect(playback_, &ReaderPlayback::highlightMoved, this, &ReadBookControl::onHighlightMoved);
    connect(playback_, &ReaderPlayback::playbackFailed, this, &ReadBookControl::showMessage);
    // The listeners capture this, so the destructor must remove them. An id of 0 stands for not
    // registered.
    if (context_.appState) listener_ = context_.appState->addListener([this] { onAppStateChanged(); });
    if (context_.mascot) mascotListener_ = context_.mascot->addListener([this] { onMascotChanged(); });

    // Without a selection callback a default-made selection is loaded. The refresh that follows
    // sets the first view whether or not the load has already sent a signal.
    content_->loadBookData(context_.selection ? context_.selection() : ReaderSelection{});
    refresh();
}

// The app state and the mascot service are plain pointers from the context and are used here, so
// both must outlive the reader.
ReadBookControl::~ReadBookControl() {
    tooltip_->dismiss();
    if (context_.appState && listener_) context_.appState->removeListener(listener_);
    if (context_.mascot && mascotListener_) context_.mascot->removeListener(mascotListener_);
    _speechTimer.reset();
}

// The comparison is strict: 1200 by 1000 is still portrait, 1201 by 1000 is landscape. An empty
// size counts as portrait.
bool ReadBookControl::useLandscape(QSizeF screen) { return screen.width() > 1.2 * screen.height(); }

// Four significant digits with trailing zeros dropped: 1.25 gives "1.25", while 1 gives "1" and
// gets ".0" added, so the results are 1.25x and 1.0x.
QString ReadBookControl::speedText(double speed) {
    QString s = QString::number(speed, 'g', 4);
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s + QLatin1Char('x');
}

// Loading is tested before the error, so an error text left from an earlier attempt does not show
// while a new load runs.
ReadBookControl::View ReadBookControl::view() const {
    if (content_->isLoading()) return View::loading;
    if (!content_->errorMessage().isEmpty()) return View::error;
    return View::reading;
}

// A prefix test, so regional codes that begin with zh count as Chinese too.
bool ReadBookControl::chinese() const {
    return LWLocalizations::current().languageCode().startsWith(QStringLiteral("zh"));
}

bool ReadBookControl::dark() const { return LoomworkTheme::isDarkAt(this); }

// This is the text on the label, which relayout shortens with an ellipsis when the header is
// narrow. The full name is in content_->currentLesson().
QString ReadBookControl::lessonTitle() const { return title_->text(); }
// Visibility here means really on screen, so the answer is also empty while the reader itself has
// not been shown.
QString ReadBookControl::noticeText() const { return notice_->isVisible() ? notice_->text() : QString(); }
QString ReadBookControl::positionText() const { return position_->text(); }
QString ReadBookControl::durationText() const { return duration_->text(); }

// relayout skips controls whose isVisible is false, and that holds for all children until the
// reader is shown. A layout made earlier lacks them, so it is done again here.
void ReadBookControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

void ReadBookControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Callers change a state and then call this; it can be repeated freely because it sets each widget
// from the current state. Visibility and texts are set before relayout, which leaves out hidden
// controls and measures button texts to find their widths.
void ReadBookControl::refresh() {
    const bool isDark = dark();
    const View v = view();
    const bool reading = v == View::reading;
    for (QWidget* w : std::initializer_list<QWidget*>{back_, badge_, title_, pinyinChip_, scroll_, panel_, mascot_})
        w->setVisible(reading);
    // Narrows the loop above: without a back handler the button stays hidden, and relayout moves
    // the badge into its place.
    back_->setVisible(reading && bool(onBack_));
    retry_->setVisible(v == View::error);

    const QColor text = isDark ? QColor(Qt::white) : QColor(0x4E, 0x34, 0x2E);
    const QColor chip = isDark ? QColor(0x2A, 0x36, 0x4A) : QColor(Qt::white);
    back_->setColours(chip, text);
    badge_->setColours(kOrange, Qt::white);
    title_->setText(content_->currentLesson());
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, text);
    title_->setPalette(pal);
    pinyinChip_->setColours(_showPinyin ? kPurple : (isDark ? QColor(0x45, 0x50, 0x60) : QColor(0xE0, 0xE0, 0xE0)),
                            _showPinyin ? QColor(Qt::white) : kGrey);

    const int count = int(content_->activeLessons().size());
    const int index = content_->currentLessonIndex();
    for (ReaderButton* b : {prev_, counter_, next_}) b->setVisible(reading && count > 0);
    prev_->setColours(chip, text);
    next_->setColours(chip, text);
    // The index counts from 0. With five lessons, index 2 shows 3/5 and both buttons work; at
    // index 0 the first test fails, and at index 4 the second does, since 4 < 4 is false.
    prev_->setInteractive(index >= 1);
    next_->setInteractive(index < count - 1);
    counter_->setColours(isDark ? QColor(0x3E, 0x2C, 0x10) : QColor(0xFF, 0xF3, 0xE0), kOrangeDeep);
    counter_->setText(QStringLiteral("%1/%2").arg(index + 1).arg(count));

    // What the pupil should know: no server to fetch the lesson from, or no highlight / recording.
    QString notice;
    // The missing server is mentioned just when it explains an empty page: no text, a pack
    // awaited, and no content manager or one that is not configured. It takes precedence over the
    // timing notice.
    if (reading && content_->lessonText().isEmpty() && content_->awaitingPack() &&
        (!context_.content || !context_.content->isConfigured()))
        notice = LWLocalizations::current().getVariableText(
            QStringLiteral("This lesson is not downloaded yet, and the lesson content server is not set up."),
            QStringLiteral("本课内容还没有下载，课文内容服务器也还没有设置。"));
    else if (reading && !content_->timingNotice().isEmpty())
        notice = content_->timingNotice();
    // The audio notice replaces neither of the two above: it is added after a space, so the pupil
    // can see both reasons at once.
    if (reading && !playback_->audioNotice().isEmpty())
        notice = notice.isEmpty() ? playback_->audioNotice() : notice + QLatin1Char(' ') + playback_->audioNotice();
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    QPalette np = notice_->palette();
    np.setColor(QPalette::WindowText, isDark ? QColor(0xFF, 0xCC, 0x80) : QColor(0xBF, 0x36, 0x0C));
    notice_->setPalette(np);

    CharacterGridLook look;
    look.dark = isDark;
    // tablet_ comes from the last relayout. If it is out of date, the relayout at the end of this
    // method notices and calls refresh again, and the grid then gets the new value.
    look.tablet = tablet_;
    look.showPinyin = _showPinyin;
    grid_->setLook(look);
    grid_->setPinyin(content_->pinyinMap());
    grid_->setText(content_->lessonText());
    // Set after the text, because the index refers to the lesson now in the grid.
    grid_->setHighlightedIndex(playback_->highlightedIndex());

    readAloud_->setColours(kOrange, Qt::white, QColor(0xFF, 0x70, 0x43));
    readAloud_->setGlyph(playback_->isPlaying() ? ReaderButton::Glyph::pause : ReaderButton::Glyph::play);
    readAloud_->setText(playback_->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Read Aloud"));
    speed_->setColours(isDark ? QColor(0x3E, 0x2C, 0x10) : QColor(0xFF, 0xF3, 0xE0), isDark ? kAmber : kOrangeDeep);
    speed_->setText(speedText(playback_->playbackSpeed()));
    autoScroll_->setColours(
        _autoScroll ? QColor(0xFF, 0xEC, 0xB3) : (isDark ? QColor(0x45, 0x50, 0x60) : QColor(0xEE, 0xEE, 0xEE)),
        _autoScroll ? kAmber : kGrey);
    position_->setText(ReaderPlayback::formatDuration(playback_->positionMs()));
    duration_->setText(ReaderPlayback::formatDuration(playback_->durationMs()));
    for (QLabel* l : {position_, duration_}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, isDark ? QColor(0xCF, 0xD8, 0xDC) : QColor(0x6D, 0x4C, 0x41));
        l->setPalette(p);
    }
    panel_->setLook(landscape_, isDark);
    // The rectangle is the one from the previous layout. relayout sends progress again once it has
    // computed the new one.
    panel_->setProgress(playback_->progress(), progressBar_);
    updateOverlay();
    // Must come after the texts above: the row is centred by measured widths, and "Pause" and
    // "Read Aloud" differ in length.
    relayout();
    update();
}

// Places all children by hand, as there is no Qt layout. Landscape and tablet are judged by the
// screen size, with the widget's own size used when the screen size is empty; the coordinates
// themselves come from the widget's size.
void ReadBookControl::relayout() {
    const QSizeF screen = ResponsiveContextX::screenSize(this);
    const QSizeF sizeForChoice = screen.isEmpty() ? QSizeF(size()) : screen;
    const bool landscape = useLandscape(sizeForChoice);
    const bool tablet = ResponsiveLayout::isTablet(sizeForChoice);
    // The new flags are stored before refresh is called. refresh ends in relayout, and that second
    // pass finds them equal and does the placing; if they were stored later, the two methods would
    // call each other without end.
    if (landscape != landscape_ || tablet != tablet_) {
        landscape_ = landscape;
        if (tablet != tablet_) {
            tablet_ = tablet;
            makeMascot();
        }
        refresh();
        return;
    }
    const int w = width(), h = height();
    const int margin = tablet_ ? 20 : 12;
    const int headerH = tablet_ ? 48 : 40;
    int y = margin;
    int x = margin + 6;  // past the spine
    QFont titleFont = title_->font();
    titleFont.setPixelSize(tablet_ ? 20 : 16);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    if (back_->isVisible()) {
        back_->setGeometry(x, y, headerH, headerH);
        x += headerH + 8;
    }
    badge_->setGeometry(x, y, headerH, headerH);
    x += headerH + 10;
    // The header is filled from both ends and the title gets what is left. On a phone 400 wide
    // with every control 40 wide, next starts at 348, the counter at 302, previous at 256 and the
    // pinyin chip at 206, leaving right at 196. From the left, back and badge bring x to 116, so
    // the title gets 80.
    int right = w - margin;
    if (next_->isVisible()) {
        next_->setGeometry(right - headerH, y, headerH, headerH);
        right -= headerH + 6;
        const int cw = std::max(headerH, counter_->widthFor(headerH));
        counter_->setGeometry(right - cw, y, cw, headerH);
        right -= cw + 6;
        prev_->setGeometry(right - headerH, y, headerH, headerH);
        right -= headerH + 10;
    }
    pinyinChip_->setFontSize(tablet_ ? 18 : 15);
    const int chipW = std::max(headerH, pinyinChip_->widthFor(headerH));
    pinyinChip_->setGeometry(right - chipW, y, chipW, headerH);
    right -= chipW + 10;
    title_->setGeometry(x, y, std::max(0, right - x), headerH);
    // Shortened from the lesson name and not from the label's current text, so a title cut in a
    // narrow window grows back when the window widens.
    title_->setText(
        QFontMetrics(titleFont).elidedText(content_->currentLesson(), Qt::ElideRight, std::max(0, right - x)));
    y += headerH + 8;
    if (notice_->isVisible()) {
        // The height is asked for at the width the label will get, for example 400 - 24 - 6 = 370.
        // The text area then starts below the notice, however many lines it takes.
        const int nh = notice_->heightForWidth(w - 2 * margin - 6);
        notice_->setGeometry(margin + 6, y, w - 2 * margin - 6, std::max(18, nh));
        y += std::max(18, nh) + 6;
    }

    const int panelH = tablet_ ? 124 : 112;
    int textBottom = h;
    const int buttonH = tablet_ ? 48 : 42;
    if (!landscape_) {
        textBottom = h - panelH;
        panel_->setGeometry(0, textBottom, w, panelH);
        const int rowY = 22;
        position_->setGeometry(16, rowY - 9, 48, 18);
        duration_->setGeometry(w - 64, rowY - 9, 48, 18);
        duration_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The time labels end at 64 and begin again at w - 64, so the bar from 70 to w - 70 keeps
        // 6 pixels from each. All three are centred on rowY: the bar covers 19 to 25, the labels
        // 13 to 31.
        progressBar_ = QRectF(70, rowY - 3, std::max(0, w - 140), 6);
        const int readW = readAloud_->widthFor(buttonH);
        const int speedW = std::max(buttonH, speed_->widthFor(buttonH));
        const int total = readW + 10 + speedW + 10 + buttonH;
        // The three buttons are centred as one group. With w = 400, a read button of 130, a speed
        // chip of 60 and a height of 42, the total is 130 + 10 + 60 + 10 + 42 = 252 and the row
        // starts at 74.
        int bx = (w - total) / 2;
        const int by = rowY + 18;
        readAloud_->setGeometry(bx, by, readW, buttonH);
        bx += readW + 10;
        speed_->setGeometry(bx, by, speedW, buttonH);
        bx += speedW + 10;
        autoScroll_->setGeometry(bx, by, buttonH, buttonH);
        // The panda's bottom margin is the panel height plus 8, so 120 on a phone, which keeps it
        // above the controls.
        mascot_->setMargin(QMargins(0, 0, margin, h - textBottom + 8));
    } else {
        const int cardW = tablet_ ? 190 : 160;
        // The height has to hold the stacked rows: on a phone 78 for the times and bar, three
        // buttons of 42 and two gaps of 10 make exactly 224. On a tablet the same sum is 242 of
        // 250. A taller button or another row needs a taller card.
        const int cardH = tablet_ ? 250 : 224;
        const QRect card(w - cardW - margin, h - cardH - margin, cardW, cardH);
        panel_->setGeometry(card);
        position_->setGeometry(0, 12, cardW, 18);
        position_->setAlignment(Qt::AlignHCenter);
        progressBar_ = QRectF(16, 38, cardW - 32, 6);
        duration_->setGeometry(0, 50, cardW, 18);
        duration_->setAlignment(Qt::AlignHCenter);
        // The button may not be wider than the card less 10 pixels on each side; when that limit
        // cuts it, the smaller font is used.
        const int readW = std::min(cardW - 20, readAloud_->widthFor(buttonH));
        readAloud_->setFontSize(readW < readAloud_->widthFor(buttonH) ? 12 : 14);
        readAloud_->setGeometry((cardW - readW) / 2, 78, readW, buttonH);
        const int speedW = std::max(buttonH, speed_->widthFor(buttonH));
        speed_->setGeometry((cardW - speedW) / 2, 78 + buttonH + 10, speedW, buttonH);
        autoScroll_->setGeometry((cardW - buttonH) / 2, 78 + 2 * (buttonH + 10), buttonH, buttonH);
        // The space below the card's top edge plus 8: on a phone 224 + 12 + 8 = 244.
        mascot_->setMargin(QMargins(0, 0, margin, h - card.top() + 8));
    }
    panel_->setProgress(playback_->progress(), progressBar_);
    const int textRight = landscape_ ? w - margin : w - margin;
    scroll_->setGeometry(margin + 6, y, std::max(0, textRight - margin - 6), std::max(0, textBottom - y));
    // The veil follows the text area's rectangle, which has just been set.
    overlay_->setGeometry(scroll_->geometry());
    if (overlay_->isVisible()) overlay_->raise();
    // The stacking order, from the bottom: text, veil, controls, panda. In landscape textBottom
    // stays at h, so the card lies over the text area and must be raised to be seen and clicked.
    panel_->raise();
    mascot_->raise();
    // The error text drawn by paintEvent ends 32 pixels below the middle, so starting at 40 leaves
    // a gap of 8.
    retry_->setGeometry((w - 120) / 2, h / 2 + 40, 120, 44);
    retry_->setColours(kOrange, Qt::white);
}

// Loading and error are drawn directly over the gradient and end early. In the reading view the
// gradient is followed by the stored background, and the children paint themselves on top.
void ReadBookControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool isDark = dark();
    const QRectF box = rect();
    QLinearGradient page(box.topLeft(), box.bottomLeft());
    if (isDark) {
        page.setColorAt(0, QColor(0x0F, 0x17, 0x2A));
        page.setColorAt(1, QColor(0x1A, 0x23, 0x3A));
    } else {
        page.setColorAt(0, QColor(0xFF, 0xF8, 0xEE));
        page.setColorAt(1, QColor(0xFB, 0xEF, 0xDC));
    }
    p.fillRect(box, page);
    const View v = view();
    const QColor text = isDark ? QColor(Qt::white) : QColor(0x4E, 0x34, 0x2E);
    if (v != View::reading) {
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(text);
        if (v == View::loading) {
            QPen ring(kOrange, 4);
            ring.setCapStyle(Qt::RoundCap);
            p.setPen(ring);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The ring starts at the top and runs 270 degrees, which leaves the upper
            // right quarter open.
            p.drawArc(QRectF(box.center().x() - 20, box.center().y() - 50, 40, 40), 90 * 16, 270 * 16);
            p.setPen(text);
            p.drawText(QRectF(0, box.center().y() + 6, box.width(), 28), Qt::AlignCenter,
                       QStringLiteral("Loading Chinese textbook..."));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE5, 0x39, 0x35));
            p.drawEllipse(QPointF(box.center().x(), box.center().y() - 60), 22, 22);
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(box.center().x(), box.center().y() - 72),
                       QPointF(box.center().x(), box.center().y() - 58));
            // The round cap turns this single point into a dot as wide as the pen, the lower part
            // of the exclamation mark.
            p.drawPoint(QPointF(box.center().x(), box.center().y() - 49));
            p.setPen(text);
            p.drawText(QRectF(24, box.center().y() - 28, box.width() - 48, 60), Qt::AlignCenter | Qt::TextWordWrap,
                       content_->errorMessage());
        }
        return;
    }
    // The page behind the text depends only on its size, theme and picture:
    // it is drawn once and kept, so scrolling and highlighting repaint cheaply.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5%6")
                            .arg(width())
                            .arg(height())
                            .arg(isDark)
                            .arg(content_->themeAsset())
                            .arg(landscape_)
                            .arg(tablet_);
    // Whatever changes the drawing below must be in the key, or an old picture would stay on
    // screen. Theme, orientation and tablet are in it because they change opacity, colours and the
    // picture's height above the controls.
    if (key != backgroundKey_ || background_.isNull()) {
        backgroundKey_ = key;
        // The pixmap is made in device pixels and then told its ratio, so drawing goes on in
        // widget coordinates and stays sharp: 800 by 600 at ratio 2 is stored as 1600 by 1200.
        background_ = QPixmap(size() * devicePixelRatioF());
        background_.setDevicePixelRatio(devicePixelRatioF());
        // A new pixmap's contents are undefined, and the gradient already painted on the widget
        // has to show through this layer.
        background_.fill(Qt::transparent);
        QPainter bg(&background_);
        bg.setRenderHint(QPainter::Antialiasing);
        if (!isDark) PaperTexturePainter::paint(bg, box.size());
        // The lesson's theme picture, faint, near the bottom.
        bg.setOpacity(isDark ? 0.07 : 0.12);
        // Three tenths of the height but at most 260, and three times as wide as tall: a height of
        // 800 gives 240 by 720, a height of 1000 gives 260 by 780.
        const double picH = std::min(box.height() * 0.3, 260.0);
        // 124 and 112 are the panel heights from relayout and must change together with panelH
        // there. On a phone 800 high in portrait the picture ends at 800 - 112 - 10 = 678.
        const double bottom = landscape_ ? box.bottom() - 20 : box.bottom() - (tablet_ ? 124 : 112) - 10;
        ReaderThemePicture::paint(bg, QRectF(box.center().x() - picH * 1.5, bottom - picH, picH * 3, picH),
                                  content_->themeAsset());
        // Back to full opacity, or the spine would be drawn as faintly as the picture.
        bg.setOpacity(1);
        // The book's spine down the left edge.
        QLinearGradient spine(0, 0, 10, 0);
        spine.setColorAt(0, isDark ? QColor(0, 0, 0, 120) : QColor(121, 85, 72, 60));
        spine.setColorAt(1, QColor(0, 0, 0, 0));
        bg.fillRect(QRectF(0, 0, 10, box.height()), spine);
    }
    p.drawPixmap(0, 0, background_);
}

// Shows the veil when the lesson has no text and a pack that could bring it is being downloaded.
// Each syllabus candidate gives one key of candidate, book code and first character of the lesson
// code: candidate S, book B and lesson "3A Title" give "S/B/3". The first candidate found
// downloading supplies the progress.
void ReadBookControl::updateOverlay() {
    const QString code = lessonCodeOf(content_->currentLesson());
    bool show = false;
    if (view() == View::reading && content_->lessonText().isEmpty() && !content_->bookCode().isEmpty() &&
        !content_->syllabusCandidates().isEmpty() && !code.isEmpty() && context_.packStates) {
        for (const QString& year : content_->syllabusCandidates()) {
            const QString key = year + QLatin1Char('/') + content_->bookCode() + QLatin1Char('/') + code.left(1);
            const auto state = context_.packStates->gradeState(key);
            if (state && state->status == GradeDownloadStatus::downloading) {
                overlay_->setDownload(code.left(1), state->progress, dark());
                show = true;
                break;
            }
        }
    }
    overlay_->setVisible(show);
    if (show) overlay_->raise();
}

// The veil is updated at each notification, for its progress. The rest runs just while a pack is
// awaited, and it builds its keys exactly as updateOverlay does; the two must stay alike.
void ReadBookControl::onAppStateChanged() {
    updateOverlay();
    if (!content_->awaitingPack() || !context_.packStates) return;
    const QString code = lessonCodeOf(content_->currentLesson());
    if (code.isEmpty() || content_->bookCode().isEmpty()) return;
    for (const QString& year : content_->syllabusCandidates()) {
        const QString key = year + QLatin1Char('/') + content_->bookCode() + QLatin1Char('/') + code.left(1);
        const auto state = context_.packStates->gradeState(key);
        if (state && state->status == GradeDownloadStatus::ready) {
            // Cleared before the reload, so a notification that comes in while the flag is down
            // stops at the first check and starts no second load.
            content_->setAwaitingPack(false);
            content_->loadLesson(content_->currentLessonIndex());
            // One ready candidate is enough; going on could load the same lesson again for the
            // next one.
            return;
        }
    }
}

// A negative index means no highlight: it is passed to the grid but causes no scrolling.
void ReadBookControl::onHighlightMoved(int index) {
    grid_->setHighlightedIndex(index);
    // After the frame that shows the new highlight.
    if (index >= 0) QMetaObject::invokeMethod(this, &ReadBookControl::autoScrollToHighlight, Qt::QueuedConnection);
}

// Runs later from the event queue, so it asks for the index again and follows the newest
// highlight, not the one that queued it.
void ReadBookControl::autoScrollToHighlight() {
    const int index = playback_->highlightedIndex();
    if (!_autoScroll || index < 0) return;
    // The highlight counts timings while the grid counts cells, so the index has to be translated;
    // a negative result means there is no cell to scroll to.
    const int cell = grid_->cellOfTiming(index);
    if (cell < 0) return;
    const QRectF r = grid_->cellRect(cell);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Puts the top of the cell about a third of the way down, so the text to come is in view. With
    // a cell top of 1000 and a viewport 600 high the target is 1000 - 210 = 790, then limited to
    // the bar's range near either end of the text.
    const int target = std::clamp(int(r.top() - 0.35 * scroll_->viewport()->height()), bar->minimum(), bar->maximum());
    if (target == bar->value()) return;
    // A scroll still under way is cut off and the new one starts from where the bar is now, so the
    // page does not jump.
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

void ReadBookControl::openSpeedMenu() {
    QMenu menu(this);
    const struct {
        double value;
        const char16_t* label;
    } entries[] = {{0.5, u"🐢 0.5x Slow"},
                   {0.75, u"🐇 0.75x"},
                   {1.0, u"⚡ 1.0x Normal"},
                   {1.25, u"🚀 1.25x"},
                   {1.5, u"✈️ 1.5x Fast"}};
    for (const auto& e : entries) {
        const double v = e.value;
        menu.addAction(QString::fromUtf16(e.label), this, [this, v] { changeSpeedFromMenu(v); });
    }
    // exec waits in an event loop of its own, so the local menu lives until a choice has been
    // handled. Closing it without a choice leaves the speed as it was.
    menu.exec(speed_->mapToGlobal(QPoint(0, speed_->height())));
}

void ReadBookControl::changeSpeedFromMenu(double speed) { playback_->changeSpeed(speed); }

// The most specific cause comes first: the first two tests both need an awaited pack, so the one
// about the missing server has to precede the general one. What remains is a lesson that simply
// has no text.
QString ReadBookControl::missingText() const {
    if (!content_->lessonText().isEmpty()) return {};
    const LWLocalizations texts = LWLocalizations::current();
    if (content_->awaitingPack() && (!context_.content || !context_.content->isConfigured()))
        return texts.getVariableText(
            QStringLiteral("this lesson is not downloaded yet, and the lesson content server is not set up."),
            QStringLiteral("本课内容还没有下载，课文内容服务器也还没有设置。"));
    if (content_->awaitingPack())
        return texts.getVariableText(QStringLiteral("this lesson is not downloaded yet."),
                                     QStringLiteral("本课内容还没有下载。"));
    return texts.getVariableText(QStringLiteral("this lesson has no text."), QStringLiteral("本课没有课文。"));
}

bool ReadBookControl::sayWhatIsMissing(const char16_t* en, const char16_t* zh) {
    const QString missing = missingText();
    if (missing.isEmpty()) return false;
    // The two parts join into one sentence, such as "There is nothing to read aloud yet: this
    // lesson has no text.", which is why the lead-ins end with a colon and the causes begin in
    // lower case.
    showMessage(LWLocalizations::current().getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh)) + missing);
    return true;
}

void ReadBookControl::showMessage(const QString& message) {
    // Kept even when no message bar host is found, so lastMessage still tells what was said.
    lastMessage_ = message;
    if (MessageBarHost* host = MessageBarHost::maybeOf(this)) host->showMessageBar(message);
}

void ReadBookControl::showSpeech(const QString& line) {
    mascotLine_ = line;
    mascot_->holdLine(line);
    // The former timer goes first, or it would end the new line early: with lines at 0 and 3
    // seconds, the second has to last until 7 and not vanish at 4.
    _speechTimer.reset();
    QPointer<ReadBookControl> self(this);
    // The callback clears the line but leaves _speechTimer alone, so the timer object is not
    // destroyed from inside its own call.
    _speechTimer = timers_->startSingleShot(std::chrono::milliseconds(4000), [self] {
        if (!self) return;
        self->mascotLine_.clear();
        self->mascot_->releaseLine();
    });
}

// Deletes the old panda and makes another, so a pointer obtained earlier from mascot() is no
// longer valid. Line and visibility are carried over; the margin is a first value that relayout
// replaces.
void ReadBookControl::makeMascot() {
    // Asked relative to the reader, so a panda that is meant to show counts as visible even while
    // the reader's window is hidden. On the first call there is none yet, and the new one stays
    // hidden until refresh.
    const bool visible = mascot_ && mascot_->isVisibleTo(this);
    delete mascot_;
    // The panda is larger on tablets; its size is fixed once made, so a change makes it anew.
    mascot_ = new MascotBuddyWidget(
        tablet_ ? 120 : 90, QMargins(0, 0, 16, 16),
        [this] {
            if (context_.haptic) context_.haptic();
            triggerReadingTip();
        },
        PandaPageContext::reading, this, context_.mascot, context_.mascotView);
    if (!mascotLine_.isEmpty()) mascot_->holdLine(mascotLine_);
    mascot_->setVisible(visible);
}

void ReadBookControl::onMascotChanged() {
    const MascotBuddyService* mascot = context_.mascot;
    // The end of the service's speech is ignored here, since the reader's copy of the line runs
    // out by its own timer.
    if (!mascot || !mascot->isSpeaking() || !mascot->currentDialogue()) return;
    const MascotDialogue& line = *mascot->currentDialogue();
    const QString text = chinese() ? line.textZh : line.textEn;
    showSpeech(text);
}

void ReadBookControl::triggerLessonSpeech() {
    const QString lesson = content_->currentLesson();
    // The clock picks one of three greetings: the remainder 0 names the lesson, 1 asks whether the
    // pupil is ready, 2 is the general call to read.
    const qint64 second = QDateTime::currentSecsSinceEpoch() % 3;
    const bool zh = chinese();
    QString line;
    if (second == 0)
        line = zh ? QStringLiteral("我们来读 \"") + lesson + QStringLiteral("\"！")
                  : QStringLiteral("Let's read \"") + lesson + QStringLiteral("\"!");
    else if (second == 1)
        line = zh ? QStringLiteral("准备好了吗？开始朗读吧！") : QStringLiteral("Ready? Let's start reading!");
    else
        line = zh ? QStringLiteral("一起来读课文吧！📖") : QStringLiteral("Time to read! 📖");
    showSpeech(line);
}

// While a recording plays, the tip is the pronunciation of the highlighted character. Without
// playback, a valid highlight or a known pinyin it falls through to a general tip. The index is
// checked against the timings because at() requires one in range.
void ReadBookControl::triggerReadingTip() {
    const bool zh = chinese();
    const int i = playback_->highlightedIndex();
    if (playback_->isPlaying() && i >= 0 && i < content_->timings().size()) {
        const QString ch = content_->timings().at(i).character;
        const QString pinyin = content_->pinyinMap().value(ch);
        if (!pinyin.isEmpty()) {
            showSpeech(zh ? QStringLiteral("\"") + ch + QStringLiteral("\" 读作 \"") + pinyin + QStringLiteral("\"")
                          : QStringLiteral("\"") + ch + QStringLiteral("\" is pronounced \"") + pinyin +
                                QStringLiteral("\""));
            return;
        }
    }
    static const char16_t* const en[] = {u"Tap any character to jump there!", u"Try slower speed to hear clearly 🐢",
                                         u"Read along to practice!", u"Do you know these characters? 💪"};
    static const char16_t* const cn[] = {u"点击文字可以跳到那个位置哦！", u"试试调整速度，慢慢听更清楚 🐢",
                                         u"跟着朗读，练习发音！", u"认识这些字吗？加油！💪"};
    // The remainder is 0 to 3 and indexes either array, so both must keep four entries, and this
    // number must change with them.
    const int tip = int(QDateTime::currentMSecsSinceEpoch() % 4);
    showSpeech(QString::fromUtf16(zh ? cn[tip] : en[tip]));
}

}  // namespace quillon

#include "moc_read_book_control.cpp"
