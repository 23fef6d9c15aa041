// The exam screen's video sources: the source-mode selector, the topic list,
// the custom address, the upload (the search view is in oral_answer_test_search.cpp), and the preview with
// the direct player, the refused-embed banner and the player actions.

#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"

#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/widgets/oral_answer_test_control/direct_video_box.h"
#include "app/custom_code/widgets/oral_answer_test_control/exam_drop_down.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace oral_exam;

namespace {
using material_palette::kIndigo;

// Server messages and file errors pass through here as well, so the text format is fixed to plain
// and markup in them is shown as typed. It always wraps, which lets a long message grow downwards
// instead of widening the panel.
QLabel* plainLabel(const QString& text, const QColor& colour, QWidget* parent, int px = 13) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(u"QLabel{color:%1;font-size:%2px;background:transparent}"_s.arg(colour.name()).arg(px));
    return label;
}
}  // namespace

// Builds the selector and below it the view of the current mode only; the other three do not exist
// as widgets meanwhile. Typed texts and picked filters survive a change of mode because they are
// kept in the state behind flows_. The switch has no default, so a compiler that checks enum cases
// can point out a mode added later without a view.
QWidget* OralAnswerTestControl::buildSourceControls(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(u"sourceControls"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(buildSourceModeSelector());
    switch (flows_->state().sourceMode) {
    case VideoSourceMode::topicList: col->addWidget(buildTopicListMode()); break;
    case VideoSourceMode::customUrl: col->addWidget(buildCustomUrlMode()); break;
    case VideoSourceMode::upload: col->addWidget(buildUploadMode()); break;
    case VideoSourceMode::search: col->addWidget(buildSearchMode()); break;
    }
    return box;
}

// Draws four buttons of equal width in the order of the table below, with the current mode tinted
// and bold. A click only passes the mode to flows_; the tint is worked out from the state during
// the build.
QWidget* OralAnswerTestControl::buildSourceModeSelector() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    struct Mode {
        VideoSourceMode mode;
        const char* name;
        QString icon;
        QString text;
        QString tip;
    };
    const Mode modes[] = {
        {VideoSourceMode::search, "search", u"search"_s, t(u"Search"_s, u"搜索"_s),
         t(u"YouTube Search"_s, u"YouTube 搜索"_s)},
        {VideoSourceMode::topicList, "topicList", u"list_alt"_s, t(u"Topics"_s, u"题库"_s),
         t(u"Topic List"_s, u"题目列表"_s)},
        {VideoSourceMode::customUrl, "customUrl", u"link"_s, t(u"URL"_s, u"链接"_s),
         t(u"Custom URL"_s, u"自定义链接"_s)},
        {VideoSourceMode::upload, "upload", u"upload_file"_s, t(u"Upload"_s, u"上传"_s), t(u"Upload"_s, u"上传视频"_s)},
    };
    auto* row = new QWidget;
    row->setObjectName(u"sourceModeSelector"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Narrow panels drop the icons first, then cut the texts with an ellipsis.
    const int perButton = std::max(40, (sourcePanelWidth_ - 18) / 4);
    // The three gaps of 6 px make up the 18 taken off above. A panel of 402 px gives (402 - 18) /
    // 4 = 96 and just keeps the icons; at 401 px the result is 95 and they go. The room for text
    // is then 95 - 12 = 83 px, against 96 - 34 = 62 px beside an icon.
    const bool withIcons = perButton >= 96;
    for (const Mode& m : modes) {
        const bool current = flows_->state().sourceMode == m.mode;
        auto* b = new QPushButton(row);
        QFont font = b->font();
        // This font is only for measuring. The bold face on the button comes from its style sheet,
        // and the text has to be cut with the same weight, as bold letters are wider and would
        // overrun a width measured in regular ones.
        font.setBold(current);
        b->setText(QFontMetrics(font).elidedText(m.text, Qt::ElideRight, perButton - (withIcons ? 34 : 12)));
        b->setObjectName(u"sourceMode_"_s + QLatin1String(m.name));
        b->setToolTip(m.tip);
        b->setFixedHeight(44);
        b->setMinimumWidth(0);
        // With the size hint ignored, the equal stretch alone shares out the row, so a longer word
        // does not make its button wider than the others. The tooltip still holds the full name
        // when the text is cut.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        if (withIcons) b->setIcon(MaterialIcons::qicon(m.icon, current ? kIndigo : theme.secondaryText(), 18));
        b->setStyleSheet(current ? u"QPushButton{background:rgba(92,107,192,0.12);border:1.4px solid #5C6BC0;"
                                   u"border-radius:10px;color:#5C6BC0;font-weight:700;padding:0 4px}"_s
                                 : u"QPushButton{background:%1;border:1px solid %2;border-radius:10px;color:%3;"
                                   u"padding:0 4px}"_s.arg(theme.primaryBackground().name(), theme.alternate().name(),
                                                           theme.secondaryText().name()));
        // Copied out of the table, which is local to this method and gone by the time of the
        // click.
        const VideoSourceMode mode = m.mode;
        connect(b, &QPushButton::clicked, this, [this, mode] { flows_->setSourceMode(mode); });
        layout->addWidget(b, 1);
    }
    return row;
}

// Two filters and a picker. Grade and category go to flows_, and the picker lists what
// filteredTopics() returns for the build at hand, so the picker matches new filters only after the
// view is built again.
QWidget* OralAnswerTestControl::buildTopicListMode() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* box = new QWidget;
    box->setObjectName(u"topicListMode"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);

    auto* grade =
        new ExamDropDown(examDropDownLook(theme, t(u"All Grades"_s, u"所有年级"_s), (sourcePanelWidth_ - 8) / 2), box);
    grade->setObjectName(u"topicGradeDropDown"_s);
    QStringList gradeLabels{t(u"All Grades"_s, u"所有年级"_s)};
    for (int g = 1; g <= 6; ++g) gradeLabels << t(u"Primary "_s, u"小"_s) + QString::number(g);
    // The labels start with "All Grades", so the row equals the grade: grade 5 shows row 5. An
    // unset grade or one outside 1 to 6 shows row 0.
    const int shownGrade = s.topicGrade && *s.topicGrade >= 1 && *s.topicGrade <= 6 ? *s.topicGrade : 0;
    grade->show(gradeLabels, shownGrade);
    grade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(grade, &ExamDropDown::chosen, this,
            [this](int i) { flows_->setTopicGrade(i == 0 ? std::nullopt : std::optional<int>(i)); });
    filters->addWidget(grade, 1);

    auto* category =
        new ExamDropDown(examDropDownLook(theme, t(u"All Topics"_s, u"所有主题"_s), (sourcePanelWidth_ - 8) / 2), box);
    category->setObjectName(u"topicCategoryDropDown"_s);
    const QStringList categories = flows_->topicCategories();
    QStringList categoryLabels{t(u"All Topics"_s, u"所有主题"_s)};
    categoryLabels << categories;
    // indexOf gives -1 for a category that is not in the list, and adding 1 turns that into row 0,
    // "All Topics". A category at index 1 is shown as row 2.
    const int shownCategory = s.topicCategory ? int(categories.indexOf(*s.topicCategory)) + 1 : 0;
    category->show(categoryLabels, std::max(0, shownCategory));
    category->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The captured copy is the list the rows were made from, so row 2 still means categories[1]
    // when the choice is made. Row 0, or a row outside the list, clears the filter.
    connect(category, &ExamDropDown::chosen, this, [this, categories](int i) {
        flows_->setTopicCategory(i <= 0 || i > categories.size() ? std::nullopt
                                                                 : std::optional<QString>(categories[i - 1]));
    });
    filters->addWidget(category, 1);
    col->addLayout(filters);

    auto* picker = new ExamDropDown(
        examDropDownLook(theme, t(u"Select a video topic…"_s, u"选择视频主题…"_s), sourcePanelWidth_), box);
    picker->setObjectName(u"topicPicker"_s);
    const QList<VideoEntry> topics = flows_->filteredTopics();
    QStringList labels;
    QStringList ids;
    // Stays -1 when nothing is selected or when the filters hide the selected topic, so the picker
    // does not point to a wrong entry.
    int shown = -1;
    for (const VideoEntry& e : topics) {
        // Read before the label is added, so the size of the list is the row this entry is about
        // to get. The last condition keeps the first match should an id occur twice.
        if (s.selectedEntryId && e.id == *s.selectedEntryId && shown < 0) shown = int(labels.size());
        labels << topicPickerText(e);
        ids << e.id;
    }
    picker->show(labels, shown);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // ids runs parallel to labels, so a row leads to its topic by id and not by its text, which
    // two topics may share. The range check drops a row that has no id.
    connect(picker, &ExamDropDown::chosen, this, [this, ids](int i) {
        if (i >= 0 && i < ids.size()) flows_->pickTopic(ids[i]);
    });
    col->addWidget(picker);

    // The message stands below the picker and does not replace it, so whatever topics flows_ has
    // can still be chosen.
    if (s.configError) {
        auto* error = plainLabel(t(u"Failed loading server list: "_s, u"加载服务器列表失败: "_s) + *s.configError,
                                 theme.error(), box);
        error->setObjectName(u"configError"_s);
        col->addWidget(error);
    }
    return box;
}

// The field and the button lead to the same call, which takes no argument: loadCustomUrl works
// with the address stored by setCustomUrl on each edit, so that connection has to stay for a load
// to see what was typed.
QWidget* OralAnswerTestControl::buildCustomUrlMode() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* box = new QWidget;
    box->setObjectName(u"customUrlMode"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* field = new QLineEdit(s.customUrl, box);
    field->setObjectName(u"customUrlField"_s);
    field->setPlaceholderText(t(u"https://… or https://youtu.be/…"_s, u"https://… 或 https://youtu.be/…"_s));
    field->setMinimumHeight(42);
    // An error colours the border as well as adding the message below. Both come from the state at
    // build time, so they go away with the next build after the error is cleared.
    field->setStyleSheet(u"QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 8px}"_s.arg(
        theme.primaryBackground().name(), theme.primaryText().name(),
        s.urlError ? theme.error().name() : theme.alternate().name()));
    // Connected once the field already has its text, so filling it from the state does not count
    // as an edit.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { flows_->setCustomUrl(text); });
    connect(field, &QLineEdit::returnPressed, this, [this] { flows_->loadCustomUrl(); });
    row->addWidget(field, 1);
    // While an address is loading, the button shows only an ellipsis and is disabled, so a second
    // click cannot start another load.
    auto* load = new QPushButton(s.isLoadingUrl ? u"…"_s : t(u"Load"_s, u"加载"_s), box);
    load->setObjectName(u"loadUrlButton"_s);
    load->setFixedHeight(42);
    load->setEnabled(!s.isLoadingUrl);
    load->setStyleSheet(
        u"QPushButton{background:#5C6BC0;color:white;border:none;border-radius:8px;padding:0 14px;"
        u"font-weight:600}QPushButton:disabled{background:#9FA8DA}"_s);
    connect(load, &QPushButton::clicked, this, [this] { flows_->loadCustomUrl(); });
    row->addWidget(load);
    col->addLayout(row);
    if (s.urlError) {
        auto* error = plainLabel(*s.urlError, theme.error(), box);
        error->setObjectName(u"urlError"_s);
        col->addWidget(error);
    }
    col->addWidget(plainLabel(t(u"Tip: For YouTube videos, AI will use the video / transcript / metadata to generate "
                                u"questions. For other URLs, the video must be < 20 MB."_s,
                                u"提示：YouTube 链接将通过视频 / 字幕 / 简介生成题目；其他链接的视频需小于 20 MB。"_s),
                              theme.secondaryText(), box, 12));
    return box;
}

// Whether a local path is set decides between the pick button and the card of the picked video.
// Picking and replacing use the same call in flows_. An error is shown under either of them, so a
// failed replacement can be reported while the earlier video is still on its card.
QWidget* OralAnswerTestControl::buildUploadMode() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    auto* box = new QWidget;
    box->setObjectName(u"uploadMode"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    if (!s.localVideoPath) {
        auto* pick =
            new QPushButton(s.isPickingVideo ? t(u"Loading…"_s, u"加载中…"_s)
                                             : t(u"Pick a video file (≤ 20 MB)"_s, u"选择视频文件（≤ 20 MB）"_s),
                            box);
        pick->setObjectName(u"pickVideoButton"_s);
        pick->setIcon(MaterialIcons::qicon(u"video_library"_s, kIndigo, 20));
        // The button stays visible but disabled while a file is being picked, which keeps a second
        // click from asking for another file.
        pick->setEnabled(!s.isPickingVideo);
        pick->setMinimumHeight(44);
        pick->setStyleSheet(
            u"QPushButton{background:transparent;border:1.4px solid #5C6BC0;border-radius:10px;"
            u"color:#5C6BC0;font-weight:600}"_s);
        connect(pick, &QPushButton::clicked, this, [this] { flows_->pickAndLoadLocalVideo(); });
        col->addWidget(pick);
    } else {
        auto* card = new QWidget(box);
        card->setObjectName(u"pickedVideoCard"_s);
        // Asks Qt to paint the sheet's background and border on a plain widget. The sheet selects
        // the card by name; a rule for QWidget alone would also match the labels inside and draw
        // the border around each of them.
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(
            u"QWidget#pickedVideoCard{background:rgba(67,160,71,0.12);border:1px solid #43A047;"
            u"border-radius:10px}"_s);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 8, 6, 8);
        auto* check = new QLabel(card);
        check->setPixmap(MaterialIcons::qicon(u"check_circle"_s, QColor(0x43, 0xA0, 0x47), 22).pixmap(22, 22));
        row->addWidget(check);
        auto* texts = new QVBoxLayout;
        auto* name = new ElidedLabel(card);
        name->setObjectName(u"pickedVideoName"_s);
        name->setText(s.localVideoName.value_or(QString()));
        name->setStyleSheet(
            u"QLabel{color:%1;font-weight:700;background:transparent}"_s.arg(theme.primaryText().name()));
        texts->addWidget(name);
        // The size is turned into a double before dividing, as whole-number division would drop
        // the fraction. One decimal is shown: 7654321 bytes give 7.3 MB, counted in units of 1024
        // by 1024 bytes.
        texts->addWidget(plainLabel(QString::number(double(s.localVideoSize) / 1024 / 1024, 'f', 1) + u" MB"_s,
                                    theme.secondaryText(), card, 12));
        row->addLayout(texts, 1);
        auto* replace = new QPushButton(card);
        replace->setObjectName(u"replaceVideoButton"_s);
        replace->setToolTip(t(u"Replace"_s, u"更换"_s));
        replace->setIcon(MaterialIcons::qicon(u"swap_horiz"_s, theme.primaryText(), 20));
        replace->setFlat(true);
        replace->setEnabled(!s.isPickingVideo);
        connect(replace, &QPushButton::clicked, this, [this] { flows_->pickAndLoadLocalVideo(); });
        row->addWidget(replace);
        auto* remove = new QPushButton(card);
        remove->setObjectName(u"removeVideoButton"_s);
        remove->setToolTip(t(u"Remove"_s, u"移除"_s));
        remove->setIcon(MaterialIcons::qicon(u"delete"_s, theme.primaryText(), 20));
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this] { flows_->clearLocalVideo(); });
        row->addWidget(remove);
        col->addWidget(card);
    }
    if (s.localVideoError) {
        auto* error = plainLabel(*s.localVideoError, theme.error(), box);
        error->setObjectName(u"localVideoError"_s);
        col->addWidget(error);
    }
    col->addWidget(plainLabel(t(u"Pick a short clip from your device. AI will generate oral questions from the video "
                                u"content."_s,
                                u"从设备中选择短视频，AI 会根据画面内容生成口语题目。"_s),
                              theme.secondaryText(), box, 12));
    return box;
}

// ---- Preview ----------------------------------------------------------------

QWidget* OralAnswerTestControl::buildPreview(bool tablet) {
    // The YouTube case is tested first: with a controller present it shows either the banner for a
    // refused embed or the loading text with the player actions. A YouTube video without a
    // controller falls through and gets the direct player once videoReady() holds. If neither case
    // applies, the box stays empty. The tablet flag changes only the object name.
    const OralExamState& s = flows_->state();
    auto* box = new QWidget;
    box->setObjectName(tablet ? u"videoPreview"_s : u"phonePreview"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    if (s.isYoutubeVideo && s.youtubeController) {
        if (s.youtubeEmbedFailed) {
            col->addWidget(buildEmbedErrorBanner());
        } else {
            // The embed loads; this computer shows its state until it answers.
            auto* pending = plainLabel(t(u"Loading the YouTube player…"_s, u"正在加载 YouTube 播放器…"_s),
                                       LoomworkTheme::of(this).secondaryText(), box);
            pending->setObjectName(u"embedPending"_s);
            col->addWidget(pending);
            col->addWidget(buildPlayerActions(), 0, Qt::AlignRight);
        }
    } else if (s.videoReady()) {
        col->addWidget(buildDirectPlayer());
    }
    return box;
}

// Makes the box for a directly playable video and fits it to the screen. The controller is
// dereferenced below, so it has to exist; buildPreview comes here only when videoReady() holds.
// The box gets a bare pointer while the state keeps ownership, and its play and seek actions go
// back through flows_.
QWidget* OralAnswerTestControl::buildDirectPlayer() {
    const OralExamState& s = flows_->state();
    auto* player = new DirectVideoBox(
        s.videoController.get(), [this] { flows_->toggleVideoPlayback(); },
        [this](qint64 ms) { flows_->seekVideo(ms); });
    player->setPlaying(s.isVideoPlaying);
    // Beside the questions the picture may take half of the control's width; in a single column it
    // may take the full width less 40 px. The floor of 160 keeps it usable in a very narrow
    // window.
    const int available = std::max(160, (twoColumns_ ? int(width() * 0.5) : width() - 40));
    // The picture leaves most of the screen's height to the questions.
    const int maxHeight = std::max(120, int(height() * 0.4));
    const double aspect = DirectVideoBox::shownAspect(s.videoController->aspectRatio());
    // The tighter limit wins and the height follows from the width, so the proportions hold. In
    // two columns on a control of 1200 by 800 the limits are 600 and 320; an aspect of 1.5 gives
    // min(600, 480) = 480 wide and 320 high. In one column 400 px wide with the same height the
    // width decides: 360 wide and 240 high.
    const int w = std::min(available, int(maxHeight * aspect));
    player->setFixedSize(w, int(w / aspect));
    // Points the member to the player of the latest build, so it has to be set anew each time a
    // player is made.
    progressBar_ = player;
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(player);
    row->addStretch(1);
    return holder;
}

// Takes the player's place when YouTube refuses the embed, and has two stages told apart by
// whether a stream error is set. Opening the video in YouTube and generating questions are offered
// in both, so the user need not wait for the direct stream.
QWidget* OralAnswerTestControl::buildEmbedErrorBanner() {
    const OralExamState& s = flows_->state();
    auto* banner = new QWidget;
    banner->setObjectName(u"embedErrorBanner"_s);
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(
        u"QWidget#embedErrorBanner{background:#FFF3E0;border:1px solid #FFB74D;border-radius:10px}"_s);
    auto* col = new QVBoxLayout(banner);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* lock = new QLabel(banner);
    lock->setPixmap(MaterialIcons::qicon(u"lock"_s, QColor(0xE6, 0x51, 0x00), 20).pixmap(20, 20));
    head->addWidget(lock);
    // While the direct stream is tried the banner says so; once it failed,
    // it says why, and the way left open is YouTube itself.
    const bool streamFailed = s.youtubeStreamError.has_value();
    auto* title = new QLabel(streamFailed ? t(u"This video cannot be played here"_s, u"此视频无法在这里播放"_s)
                                          : t(u"Loading direct stream…"_s, u"正在加载直链流…"_s),
                             banner);
    title->setObjectName(u"embedErrorTitle"_s);
    title->setStyleSheet(u"QLabel{color:#E65100;font-weight:700;background:transparent}"_s);
    head->addWidget(title, 1);
    col->addLayout(head);
    // The reason and the advice are joined into one text, which is why the English advice begins
    // with a space and the Chinese one does not. While the stream is still being tried, a fixed
    // text is shown and no reason is looked up.
    auto* text = new QLabel(
        streamFailed
            // The heading says the video cannot play here: the text says why.
            ? youtubeFailureReason(s.youtubeStreamReason, flows_->isChinese()) +
                  t(u" You can open it in YouTube, then come back for AI Generate."_s,
                    u"可在 YouTube 中打开观看，然后回来 AI 出题。"_s)
            : t(u"Embedding is restricted for this video. Trying to load a direct stream. If it fails you "
                u"can open it in YouTube."_s,
                u"此视频禁止嵌入播放，正在尝试直链加载。如仍失败，可在 YouTube 中打开观看，然后回来 AI 出题。"_s),
        banner);
    text->setObjectName(u"embedErrorText"_s);
    // Set explicitly so that the joined text is not taken for rich text, whatever characters the
    // reason holds.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(u"QLabel{color:#BF360C;background:transparent}"_s);
    col->addWidget(text);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* open = new QPushButton(t(u"Open in YouTube"_s, u"在 YouTube 中打开"_s), banner);
    open->setObjectName(u"openInYouTubeButton"_s);
    open->setIcon(MaterialIcons::qicon(u"open_in_new"_s, Qt::white, 18));
    open->setMinimumHeight(36);
    open->setStyleSheet(u"QPushButton{background:#E53935;color:white;border:none;border-radius:8px;font-weight:600}"_s);
    // The address is copied during the build, so the button opens the video this banner was made
    // for, even if the state has moved on to another one by the time of the click.
    const QString address = s.videoUrl;
    connect(open, &QPushButton::clicked, this, [this, address] { flows_->openInYouTube(address); });
    row->addWidget(open, 1);
    auto* generate = new QPushButton(
        s.isGeneratingQuestions ? t(u"Generating…"_s, u"出题中…"_s) : t(u"AI Generate"_s, u"AI 出题"_s), banner);
    generate->setObjectName(u"bannerGenerateButton"_s);
    generate->setIcon(MaterialIcons::qicon(u"auto_awesome"_s, Qt::white, 18));
    // Only a generation already under way disables the button; a failed stream does not, so
    // questions can be asked for although the video does not play here.
    generate->setEnabled(!s.isGeneratingQuestions);
    generate->setMinimumHeight(36);
    generate->setStyleSheet(
        u"QPushButton{background:#7E57C2;color:white;border:none;border-radius:8px;"
        u"font-weight:600}QPushButton:disabled{background:#B39DDB}"_s);
    connect(generate, &QPushButton::clicked, this, [this] { flows_->generateQuestionsWithAI(); });
    row->addWidget(generate, 1);
    col->addLayout(row);
    return banner;
}

// The small row under the loading text of an embed. The buttons have icons only, so the tooltips
// carry their names. Unlike the button in the banner, the open action passes no address and leaves
// it to flows_ to find the current video when it is clicked.
QWidget* OralAnswerTestControl::buildPlayerActions() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* full = new QPushButton(row);
    full->setObjectName(u"fullScreenButton"_s);
    full->setToolTip(t(u"Full screen"_s, u"全屏播放"_s));
    full->setIcon(MaterialIcons::qicon(u"fullscreen"_s, theme.primaryText(), 20));
    full->setFlat(true);
    connect(full, &QPushButton::clicked, this, [this] { flows_->toggleYoutubeFullScreen(); });
    layout->addWidget(full);
    auto* open = new QPushButton(row);
    open->setObjectName(u"openInYouTubeAction"_s);
    open->setToolTip(t(u"Open in YouTube"_s, u"在 YouTube 中打开"_s));
    open->setIcon(MaterialIcons::qicon(u"open_in_new"_s, theme.primaryText(), 20));
    open->setFlat(true);
    connect(open, &QPushButton::clicked, this, [this] { flows_->openCurrentInYouTube(); });
    layout->addWidget(open);
    return row;
}

}  // namespace quillon
