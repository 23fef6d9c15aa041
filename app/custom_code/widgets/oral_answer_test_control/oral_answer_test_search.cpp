// The exam screen's YouTube search view: the keywords row (phone) or the
// criteria panel (tablet), and the results panel with the back bar of an
// expanded playlist, playlist cards, video rows with emphasised titles, the
// related videos of the chosen video's channel and, while nothing is
// listed, search ideas from the topic list. Texts from YouTube are plain
// text everywhere.

#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"

#include "app/custom_code/assessment/oral_exam_flows/oral_exam_layout.h"
#include "app/custom_code/widgets/oral_answer_test_control/chip_wrap.h"
#include "app/custom_code/widgets/oral_answer_test_control/exam_drop_down.h"
#include "app/custom_code/widgets/oral_answer_test_control/highlighted_title_label.h"
#include "app/custom_code/widgets/oral_answer_test_control/youtube_thumbnail_box.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace oral_exam;

namespace {

using material_palette::kIndigo;

// A QLabel guesses by default whether its text is rich text, so the format is fixed to plain text:
// a title holding "<b>" shows those characters instead of turning bold. The sheet is kept as one
// complete QLabel block, because callers append a second block to it to add a font weight.
QLabel* textLabel(const QString& text, const QColor& colour, int px, QWidget* parent, bool wrap = true) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setStyleSheet(u"QLabel{color:%1;font-size:%2px;background:transparent}"_s.arg(colour.name()).arg(px));
    return label;
}

// For one-line texts that may be too long for their row. Each arg call fills the lowest marker
// still open, so colour, size and weight must stay in this order; without bold the third marker
// becomes empty text and leaves a valid sheet.
ElidedLabel* lineLabel(const QString& text, const QColor& colour, int px, QWidget* parent, bool bold = false) {
    auto* label = new ElidedLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(u"QLabel{color:%1;font-size:%2px;background:transparent;%3}"_s.arg(colour.name())
                             .arg(px)
                             .arg(bold ? u"font-weight:600"_s : QString()));
    return label;
}

// The fixed size equals the size of the pixmap, so a tight row takes the missing width from its
// stretching text and not from the icon.
QLabel* iconLabel(const QString& name, const QColor& colour, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(MaterialIcons::qicon(name, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(u"QLabel{background:transparent}"_s);
    return label;
}

QFrame* divider(const LoomworkTheme& theme, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(u"QFrame{background:%1;border:none}"_s.arg(theme.alternate().name()));
    return line;
}

// A flat, full-width button that holds a row of its own widgets.
QPushButton* rowButton(const QString& name, const LoomworkTheme& theme, QWidget* parent) {
    // A push button works out its size hint from its own text and icon and takes no account of a
    // layout set on it. The callers therefore set a minimum height themselves; without it the row
    // would be squeezed to the height of an empty button.
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The two literals are joined before arg runs, so the colour reaches the hover rule. A caller
    // that sets its own sheet afterwards replaces this one whole, hover rule included, and has to
    // repeat what it wants to keep.
    b->setStyleSheet(
        u"QPushButton{background:transparent;border:none;border-radius:8px;text-align:left}"
        u"QPushButton:hover{background:%1}"_s.arg(theme.alternate().name()));
    return b;
}

QWidget* spinner(QWidget* parent, int size = 20) {
    auto* ring = new TurningCircleIndicator(kIndigo, size, 1200, 0, parent);
    ring->setObjectName(u"searchSpinner"_s);
    return ring;
}

}  // namespace

// Builds the view afresh from the state in flows_, which also receives what the user types or
// picks, so nothing has to be carried over from an earlier build. A tablet stacks the criteria
// panel over an uncapped result list; a phone has the keywords row, the search error and a list
// limited in height. The parts are made without a parent and get one when they are added to the
// layout.
QWidget* OralAnswerTestControl::buildSearchMode() {
    // The size of the whole window decides between tablet and phone, not the size of this control,
    // which may fill only part of it.
    const QSize window = this->window() ? this->window()->size() : size();
    const bool tablet = isSearchTablet(window);
    auto* box = new QWidget;
    box->setObjectName(u"searchMode"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (tablet) {
        col->addWidget(buildSearchCriteriaPanel());
        // The cap of 0 is not used here: with isTablet set, the results panel adds its list
        // directly and does not call cappedBox.
        col->addWidget(buildSearchResultsPanel(0, true));
        return box;
    }
    col->addWidget(buildSearchKeywordsRow(false));
    // This tests whether the optional is set, not whether its text is empty. On a tablet the same
    // error is shown by the criteria panel, under the same object name.
    if (const auto& error = flows_->state().searchError) {
        QLabel* label = textLabel(*error, LoomworkTheme::of(this).error(), 12, box);
        label->setObjectName(u"searchControlsError"_s);
        col->addWidget(label);
    }
    // A square window counts as portrait, since 800 by 800 fails this test. The orientation then
    // goes into the height cap, together with the collapsed answer section and whether results are
    // being browsed.
    const bool landscape = window.width() > window.height();
    const double cap = searchResultsHeightCap(window.height(), landscape, flows_->state().answerSectionCollapsed,
                                              flows_->browsingSearchResults());
    col->addWidget(buildSearchResultsPanel(cap, false));
    return box;
}

// Shared by the phone view and the criteria panel. The tablet flag changes the hint in the field
// and decides which search is started: the one from the criteria or the one from the keywords
// alone.
QWidget* OralAnswerTestControl::buildSearchKeywordsRow(bool tablet) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* row = new QWidget;
    row->setObjectName(u"searchKeywordsRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* field = new QLineEdit(s.searchText, row);
    field->setObjectName(u"searchField"_s);
    field->setPlaceholderText(tablet ? t(u"Search keywords (Chinese or English)"_s, u"搜索关键词（中文或英文）"_s)
                                     : t(u"Search videos..."_s, u"搜索视频..."_s));
    field->addAction(MaterialIcons::qicon(u"search"_s, theme.secondaryText(), 18), QLineEdit::LeadingPosition);
    // Shown while the field holds text; it empties the field.
    field->setClearButtonEnabled(true);
    field->setMinimumHeight(42);
    field->setMinimumWidth(60);
    field->setStyleSheet(u"QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 6px}"_s.arg(
        theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name()));
    // Connected after the constructor has filled in the text, so building the row does not write
    // the state back to itself. From then on each edit is stored at once, and a later build can
    // restore what was typed.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { flows_->setSearchText(text); });
    // Serves both Enter and the button. The button is disabled during a search but the field is
    // not, so the state is read again at the moment of the press; without that check Enter could
    // start a second search while the first is running.
    const auto start = [this, tablet] {
        if (flows_->state().isSearching) return;
        if (tablet)
            flows_->searchYouTubeFromCriteria();
        else
            flows_->searchYouTube();
    };
    connect(field, &QLineEdit::returnPressed, this, start);
    layout->addWidget(field, 1);

    auto* button = new QPushButton(s.isSearching ? QString() : t(u"Search"_s, u"搜索"_s), row);
    button->setObjectName(u"searchButton"_s);
    button->setEnabled(!s.isSearching);
    // The text is empty while a search runs, so this minimum keeps the button from shrinking and
    // leaves room for the 18 px ring placed on it.
    button->setMinimumSize(72, 42);
    button->setStyleSheet(
        u"QPushButton{background:#5C6BC0;color:white;border:none;border-radius:8px;padding:0 14px;font-weight:600}"
        u"QPushButton:disabled{background:%1}"_s.arg(kIndigo.lighter(150).name()));
    if (s.isSearching) {
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(spinner(button, 18), 0, Qt::AlignCenter);
    }
    connect(button, &QPushButton::clicked, this, start);
    layout->addWidget(button);
    return row;
}

// Each filter hands its choice to flows_ as soon as it is made. The panel itself starts a search
// only through the keywords row built in the middle of it.
QWidget* OralAnswerTestControl::buildSearchCriteriaPanel() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* panel = new QWidget;
    panel->setObjectName(u"searchCriteriaPanel"_s);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);
    // The panel scrolls once results are listed: room is left for the scroll bar.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Half of what is left after the 8 px gap and the scroll bar: a panel of 416 px with a 16 px
    // bar gives (416 - 8 - 16) / 2 = 196 for each drop-down. The same look serves both, with the
    // hint set anew before each is made.
    LoomworkDropDownLook look = examDropDownLook(theme, QString(), (sourcePanelWidth_ - 8 - scrollBar) / 2);

    look.hintText = t(u"Any grade"_s, u"不限年级"_s);
    auto* grade = new ExamDropDown(look, panel);
    grade->setObjectName(u"searchGradeDropDown"_s);
    QStringList grades{t(u"Any grade"_s, u"不限年级"_s)};
    for (int g = 1; g <= 6; ++g) grades << t(u"Primary "_s, u"小"_s) + QString::number(g);
    // "Any grade" takes row 0, so the row number is the grade itself: grade 3 shows row 3. An
    // unset grade, or one outside 1 to 6, falls back to row 0.
    grade->show(grades, s.searchGrade && *s.searchGrade >= 1 && *s.searchGrade <= 6 ? *s.searchGrade : 0);
    grade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(grade, &ExamDropDown::chosen, this,
            [this](int i) { flows_->setSearchGrade(i == 0 ? std::nullopt : std::optional<int>(i)); });
    filters->addWidget(grade, 1);

    look.hintText = t(u"Any topic"_s, u"不限主题"_s);
    auto* topic = new ExamDropDown(look, panel);
    topic->setObjectName(u"searchTopicDropDown"_s);
    const QStringList options = flows_->searchCategoryOptions();
    QStringList topics{t(u"Any topic"_s, u"不限主题"_s)};
    topics += options;
    // The position is -1 both when no category is set and when the stored one is not among the
    // current options; the two cases show "Any topic". Otherwise that first row shifts the place
    // by one, so the option at index 2 is shown as row 3.
    const qsizetype shown = s.searchCategory ? options.indexOf(*s.searchCategory) : -1;
    topic->show(topics, shown < 0 ? 0 : int(shown) + 1);
    topic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The lambda keeps its own copy of the options, so a row is looked up in the list that was
    // shown even if flows_ would give another one by then. Row 3 stands for options[2]; row 0 and
    // rows past the end clear the category.
    connect(topic, &ExamDropDown::chosen, this, [this, options](int i) {
        flows_->setSearchCategory(i <= 0 || i > options.size() ? std::nullopt : std::optional<QString>(options[i - 1]));
    });
    filters->addWidget(topic, 1);
    col->addLayout(filters);

    col->addWidget(buildSearchKeywordsRow(true));

    auto* chip = new QPushButton(t(u"Chinese only"_s, u"仅中文结果"_s), panel);
    chip->setObjectName(u"chineseOnlyChip"_s);
    chip->setCheckable(true);
    chip->setChecked(s.chineseOnly);
    // Icon and colours are taken from the state at build time, and the sheet has no rule for the
    // checked state. After a toggle they follow only when the panel is built again.
    chip->setIcon(MaterialIcons::qicon(s.chineseOnly ? u"check"_s : u"translate"_s,
                                       s.chineseOnly ? kIndigo : theme.secondaryText(), 16));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    chip->setMinimumHeight(32);
    chip->setStyleSheet(
        u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:16px;padding:0 12px}"_s.arg(
            s.chineseOnly ? u"rgba(92,107,192,0.12)"_s : theme.primaryBackground().name(),
            s.chineseOnly ? kIndigo.name() : theme.secondaryText().name(),
            s.chineseOnly ? kIndigo.name() : theme.alternate().name()));
    // Connected after setChecked, which would otherwise emit toggled during the build whenever the
    // stored value is on.
    connect(chip, &QPushButton::toggled, this, [this](bool on) { flows_->setChineseOnly(on); });
    col->addWidget(chip, 0, Qt::AlignLeft);

    if (s.searchError) {
        QLabel* label = textLabel(*s.searchError, theme.error(), 12, panel);
        label->setObjectName(u"searchControlsError"_s);
        col->addWidget(label);
    }
    return panel;
}

// Puts together, from top to bottom, the back bar, the playlist cards, the videos and the related
// section. The middle part shows the first that applies: videos, a spinner, or search ideas when
// there are no playlists either. Videos still in the state stay visible during a new search,
// because the spinner needs an empty list.
QWidget* OralAnswerTestControl::buildSearchResultsPanel(double heightCap, bool isTablet) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* panel = new QWidget;
    panel->setObjectName(u"searchResultsPanel"_s);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    if (s.expandedPlaylistTitle) {
        QPushButton* back = rowButton(u"playlistBackBar"_s, theme, panel);
        // Replaces the sheet from rowButton, so the bar keeps its tint under the pointer instead
        // of taking the hover colour.
        back->setStyleSheet(u"QPushButton{background:rgba(92,107,192,0.10);border:none;border-radius:8px}"_s);
        auto* row = new QHBoxLayout(back);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(6);
        row->addWidget(iconLabel(u"arrow_back"_s, kIndigo, 18, back));
        QLabel* label = textLabel(t(u"Back to search results"_s, u"返回搜索结果"_s), kIndigo, 13, back, false);
        // The second block only adds the weight; colour and size from the first block still apply,
        // as the two set different properties.
        label->setStyleSheet(label->styleSheet() + u"QLabel{font-weight:600}"_s);
        row->addWidget(label);
        ElidedLabel* title = lineLabel(*s.expandedPlaylistTitle, theme.secondaryText(), 12, back);
        title->setObjectName(u"expandedPlaylistTitle"_s);
        row->addWidget(title, 1);
        back->setMinimumHeight(34);
        connect(back, &QPushButton::clicked, this, [this] { flows_->collapsePlaylistBack(); });
        col->addWidget(back);
    }
    // A failed search is said once, under the search controls, not again here.
    if (!s.playlistResults.isEmpty()) {
        QLabel* heading = textLabel(t(u"Playlists"_s, u"播放列表"_s), theme.primaryText(), 14, panel, false);
        heading->setObjectName(u"playlistsHeading"_s);
        heading->setStyleSheet(heading->styleSheet() + u"QLabel{font-weight:700}"_s);
        col->addWidget(heading);
        // The cards go straight into the panel, outside the capped box, so on a phone the height
        // cap limits the videos alone.
        for (const YouTubePlaylistResult& p : s.playlistResults) col->addWidget(buildPlaylistCard(p));
        col->addWidget(divider(theme, panel));
    }
    if (!s.searchResults.isEmpty()) {
        auto* list = new QWidget;
        list->setObjectName(u"searchVideoList"_s);
        // The name in the selector keeps the rule on this widget. A bare background rule would
        // pass down to the rows and buttons inside.
        list->setStyleSheet(u"QWidget#searchVideoList{background:transparent}"_s);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (qsizetype i = 0; i < s.searchResults.size(); ++i) {
            if (i > 0) rows->addWidget(divider(theme, list));
            rows->addWidget(buildVideoRow(s.searchResults[i], false));
        }
        col->addWidget(isTablet ? list : cappedBox(list, heightCap, u"searchVideoBox"_s));
    } else if (s.isSearching) {
        col->addWidget(spinner(panel, 24), 0, Qt::AlignHCenter);
    } else if (s.playlistResults.isEmpty()) {
        col->addWidget(buildSearchSuggestions());
    }
    if (s.relatedChannelName) col->addWidget(buildRelatedSection(isTablet));
    return panel;
}

// Puts the content in a scroll area as high as the content needs, but no higher than the cap: with
// a cap of 320, rows needing 150 get 150 and rows needing 740 get 320 and scroll. The height is
// measured once, here, so the content must already hold its rows. The scroll area takes ownership
// of the content.
QWidget* OralAnswerTestControl::cappedBox(QWidget* content, double heightCap, const QString& name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    scroll->setWidget(content);
    const int width = std::max(120, sourcePanelWidth_);
    // Where the height depends on the width, as with wrapped text, it has to be asked for at the
    // panel's width; the plain size hint could assume another width and leave the box too high or
    // too low. The width has a floor of 120 so that a very small panel value does not yield an
    // extreme height.
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // The floor of 1 protects only the wanted height. The cap is applied last, so it has to be
    // positive for anything to be seen.
    scroll->setFixedHeight(std::min(int(heightCap), std::max(1, wanted)));
    return scroll;
}

// The whole card is one button, and a click asks flows_ to expand the playlist within the results.
// The title goes in as a single span, without the keyword matching that video titles get.
QWidget* OralAnswerTestControl::buildPlaylistCard(const YouTubePlaylistResult& playlist) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPushButton* card = rowButton(u"playlistCard"_s, theme, nullptr);
    card->setStyleSheet(
        u"QPushButton{background:%1;border:1px solid %2;border-radius:10px}"
        u"QPushButton:hover{border-color:#5C6BC0}"_s.arg(theme.primaryBackground().name(), theme.alternate().name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(thumbnailBox(playlist.thumbnail, u"playlist_play"_s, card), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new HighlightedTitleLabel({{playlist.title, false}}, theme.primaryText(), kIndigo, card);
    title->setObjectName(u"playlistTitle"_s);
    text->addWidget(title);
    ElidedLabel* line = lineLabel(
        QString::number(playlist.videoCount) + t(u" videos · View full playlist"_s, u" 个视频 · 查看完整播放列表"_s),
        kIndigo, 12, card);
    line->setObjectName(u"playlistLine"_s);
    text->addWidget(line);
    text->addStretch(1);
    row->addLayout(text, 1);
    row->addWidget(iconLabel(u"playlist_play"_s, kIndigo, 22, card));
    // The thumbnail's height plus the 8 px margins above and below it.
    card->setMinimumHeight(YouTubeThumbnailBox::kHeight + 16);
    // The parameter refers to an entry in the state's list, which may be replaced before the click
    // comes, so the lambda holds a copy.
    const YouTubePlaylistResult chosen = playlist;
    connect(card, &QPushButton::clicked, this, [this, chosen] { flows_->expandPlaylistInResults(chosen); });
    return card;
}

// One builder for search results and for the related videos. A related row has its own object
// name, skips the highlighting of the search words and leaves out the author, whom the section
// header already names. A click loads the copy of the video taken at build time.
QWidget* OralAnswerTestControl::buildVideoRow(const YouTubeSearchResult& video, bool related) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPushButton* button = rowButton(related ? u"relatedVideoRow"_s : u"searchVideoRow"_s, theme, nullptr);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(10);
    row->addWidget(thumbnailBox(video.thumbnail, u"movie"_s, button), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    const QList<TitleSpan> spans =
        related ? QList<TitleSpan>{{video.title, false}} : highlightSpans(video.title, flows_->searchHighlightTokens());
    auto* title = new HighlightedTitleLabel(spans, theme.primaryText(), kIndigo, button);
    title->setObjectName(u"videoTitle"_s);
    text->addWidget(title);
    const QString second = related ? video.duration : video.author + u"  ·  "_s + video.duration;
    ElidedLabel* line = lineLabel(second, theme.secondaryText(), 12, button);
    line->setObjectName(u"videoLine"_s);
    text->addWidget(line);
    text->addStretch(1);
    row->addLayout(text, 1);
    row->addWidget(iconLabel(u"play_circle_outline"_s, kIndigo, 24, button));
    // The thumbnail's height plus the 6 px margins of this row, which are smaller than those of a
    // playlist card.
    button->setMinimumHeight(YouTubeThumbnailBox::kHeight + 12);
    const YouTubeSearchResult chosen = video;
    connect(button, &QPushButton::clicked, this, [this, chosen] { flows_->loadYouTubeSearchResult(chosen); });
    return button;
}

// The header is always built and carries the loading ring, so the section can report progress
// while it is collapsed or still empty. Videos already there stay listed while more are loading.
QWidget* OralAnswerTestControl::buildRelatedSection(bool isTablet) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* section = new QWidget;
    section->setObjectName(u"relatedSection"_s);
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 6, 0, 0);
    col->setSpacing(4);
    QPushButton* header = rowButton(u"relatedHeader"_s, theme, section);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    row->addWidget(iconLabel(u"subscriptions"_s, kIndigo, 18, header));
    const QString name = s.relatedChannelName.value_or(QString());
    ElidedLabel* title = lineLabel(t(u"More from "_s + name, u"更多来自 "_s + name + u" 的视频"_s), theme.primaryText(),
                                   13, header, true);
    title->setObjectName(u"relatedTitle"_s);
    row->addWidget(title, 1);
    if (s.isLoadingRelated) row->addWidget(spinner(header, 16));
    row->addWidget(iconLabel(s.relatedCollapsed ? u"keyboard_arrow_down"_s : u"keyboard_arrow_up"_s,
                             theme.secondaryText(), 20, header));
    header->setMinimumHeight(32);
    connect(header, &QPushButton::clicked, this, [this] { flows_->toggleRelatedCollapsed(); });
    col->addWidget(header);
    // Leaving here means no rows are built, and so no thumbnails are requested for a list that is
    // not shown.
    if (s.relatedCollapsed) return section;
    if (!s.relatedVideos.isEmpty()) {
        auto* list = new QWidget;
        list->setObjectName(u"relatedVideoList"_s);
        list->setStyleSheet(u"QWidget#relatedVideoList{background:transparent}"_s);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (qsizetype i = 0; i < s.relatedVideos.size(); ++i) {
            if (i > 0) rows->addWidget(divider(theme, list));
            rows->addWidget(buildVideoRow(s.relatedVideos[i], true));
        }
        col->addWidget(isTablet ? list : cappedBox(list, kRelatedListHeightCap, u"relatedVideoBox"_s));
    } else if (!s.isLoadingRelated) {
        // Said only once loading has ended; before that an empty list just means that the answer
        // has not come yet.
        QLabel* none = textLabel(t(u"No other videos found from this channel."_s, u"未找到该频道的其他视频。"_s),
                                 theme.secondaryText(), 12, section);
        none->setObjectName(u"relatedEmpty"_s);
        none->setStyleSheet(none->styleSheet() + u"QLabel{font-style:italic}"_s);
        col->addWidget(none);
    }
    return section;
}

// Shown when there are no videos, no playlists and no search under way. With ideas from flows_ it
// offers one chip for each; with none it falls back to a typing tip.
QWidget* OralAnswerTestControl::buildSearchSuggestions() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QList<VideoEntry> ideas = flows_->searchSuggestions();
    auto* box = new QWidget;
    box->setObjectName(u"searchSuggestions"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);
    if (ideas.isEmpty()) {
        QLabel* tip = textLabel(
            t(u"Tip: pick a topic above or type keywords like \"小学生口语 家庭\" / \"Singapore primary oral "
              u"environment\"."_s,
              u"提示：在上方选择主题，或输入关键词如「小学生口语 家庭」/「Singapore primary oral environment」。"_s),
            theme.secondaryText(), 12, box);
        tip->setObjectName(u"searchTip"_s);
        tip->setAlignment(Qt::AlignCenter);
        col->addWidget(tip);
        return box;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(iconLabel(u"lightbulb"_s, QColor(0xFB, 0x8C, 0x00), 18, box));
    QLabel* heading = textLabel(t(u"Search ideas from curated topics:"_s, u"从精选主题获取搜索灵感："_s),
                                theme.primaryText(), 13, box);
    heading->setObjectName(u"searchIdeasHeading"_s);
    line->addWidget(heading, 1);
    col->addLayout(line);
    auto* wrap = new ChipWrap(box);
    wrap->setObjectName(u"searchIdeas"_s);
    for (const VideoEntry& entry : ideas) {
        // Trimmed only for the test: a category made of blanks counts as missing, and the chip
        // then shows the label without a loose dot after it.
        const QString category = entry.category.trimmed();
        auto* chip = new QPushButton(category.isEmpty() ? entry.label : entry.label + u" · "_s + entry.category);
        chip->setObjectName(u"searchIdeaChip"_s);
        chip->setIcon(MaterialIcons::qicon(u"search"_s, kIndigo, 16));
        chip->setMinimumHeight(30);
        chip->setStyleSheet(
            u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:15px;"
            u"padding:0 10px}"_s.arg(theme.primaryBackground().name(), theme.primaryText().name(),
                                     theme.alternate().name()));
        // The entry is captured by value because the list of ideas is local and is gone when this
        // method returns.
        connect(chip, &QPushButton::clicked, this, [this, entry] { flows_->applySuggestionAndSearch(entry); });
        wrap->addChip(chip);
    }
    col->addWidget(wrap);
    return box;
}

// Returns a box at once, with the icon in it, and fills in the picture when there is one. A failed
// address keeps the icon, a kept picture is set directly, and otherwise the box waits for
// loadThumbnail. Rebuilding the view therefore does not fetch a kept picture again.
YouTubeThumbnailBox* OralAnswerTestControl::thumbnailBox(const QString& address, const QString& icon, QWidget* parent) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* box = new YouTubeThumbnailBox(icon, theme.alternate(), theme.secondaryText(), parent);
    box->setObjectName(u"thumbnail"_s);
    if (address.isEmpty() || failedThumbnails_.contains(address)) return box;
    if (const auto it = thumbnails_.constFind(address); it != thumbnails_.constEnd()) {
        box->setPicture(*it);
        return box;
    }
    // Several boxes can wait for one address, but only the first starts a load. The box and the
    // loading mark are entered before the call because the coroutine runs at once up to its first
    // suspension; if it finished there, a box entered later would be missed.
    waitingThumbnails_.insert(address, box);
    if (!loadingThumbnails_.contains(address)) {
        loadingThumbnails_.insert(address);
        loadThumbnail(address);
    }
    return box;
}

// The address is taken by value, as a reference could point to a string that is gone when the
// coroutine resumes. The result is not returned but goes into the maps and the waiting boxes.
QCoro::Task<void> OralAnswerTestControl::loadThumbnail(QString address) {
    QPointer<OralAnswerTestControl> self(this);
    QCoro::Task<QByteArray> fetching = services_->fetchThumbnail(address);
    const QByteArray bytes = co_await std::move(fetching);
    // The control may be deleted while the fetch is pending. No member may be touched before this
    // check, since the coroutine would then go on with a dead object.
    if (!self) co_return;
    loadingThumbnails_.remove(address);
    const QImage picture = YouTubeThumbnailBox::decode(bytes);
    // Kept for the rebuilds to come; a long session starts the keeping anew.
    if (thumbnails_.size() + failedThumbnails_.size() > 400) {
        // Cleared before the new entry goes in, so the picture just fetched is kept. The two
        // together can reach 401 entries; the next load to finish then empties both.
        thumbnails_.clear();
        failedThumbnails_.clear();
    }
    // A failure is remembered too, so rebuilds do not ask for the same address again until the
    // sets are cleared. A good picture is kept at twice the box's size in each direction;
    // expanding keeps its proportions and covers that area, so one side may come out longer.
    if (picture.isNull())
        failedThumbnails_.insert(address);
    else
        thumbnails_.insert(address, picture.scaled(YouTubeThumbnailBox::kWidth * 2, YouTubeThumbnailBox::kHeight * 2,
                                                   Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    // A rebuild may have deleted some of these boxes in the meantime; their QPointer is then null
    // and they are passed over. After a failure the boxes keep their icon, and the waiting entries
    // are dropped either way.
    for (const QPointer<YouTubeThumbnailBox>& box : waitingThumbnails_.values(address))
        if (box && !picture.isNull()) box->setPicture(thumbnails_.value(address));
    waitingThumbnails_.remove(address);
}

}  // namespace quillon
