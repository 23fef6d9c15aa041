#include "app/custom_code/widgets/toolbox_control/video_question_generator_page.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/direct_video_box.h"
#include "app/custom_code/widgets/oral_answer_test_control/exam_drop_down.h"
#include "app/custom_code/widgets/toolbox_control/search_result_row.h"
#include "app/custom_code/widgets/toolbox_control/thumbnail_cache.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace video_generator;

namespace {
const QColor kIndigo(0x5C, 0x6B, 0xC0);

QString buttonStyle(const QColor& colour) {
    return u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:6px 12px;font-weight:600}"
           u"QPushButton:disabled{background:%2;color:#f5f5f5}"_s.arg(colour.name(), colour.lighter(140).name());
}

QLabel* text(const QString& s, const QColor& colour, QWidget* parent, const QString& extra = {}) {
    auto* label = new QLabel(s, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(u"QLabel{color:%1;background:transparent;%2}"_s.arg(colour.name(), extra));
    return label;
}

// The ids of a list, in order: a list of other rows is another shape.
QString rowKeys(const QList<SearchRow>& rows, const QString& key) {
    QStringList ids;
    for (const SearchRow& r : rows) ids << r.value(key).toString();
    return QString::number(rows.size()) + u":"_s + ids.join(u',');
}

// Puts a list back where it was scrolled to, once its content is tall enough again.
void restoreScroll(QScrollArea* area, int value) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(value);
    if (bar->value() == value) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, once](int, int max) {
        bar->setValue(std::min(value, max));
        if (max >= value) QObject::disconnect(*once);
    });
}

QScrollArea* scrolling(QWidget* body, const QString& name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    body->setObjectName(name + u"Body"_s);
    body->setStyleSheet(u"QWidget#%1Body{background:transparent}"_s.arg(name));
    scroll->setWidget(body);
    return scroll;
}
}  // namespace

VideoQuestionGeneratorPage::VideoQuestionGeneratorPage(std::shared_ptr<VideoGeneratorServices> services,
                                                       LWAppState& appState, std::function<void()> onBack,
                                                       QWidget* parent)
    : VideoQuestionGeneratorPage([&services](QWidget*) { return std::move(services); }, appState, std::move(onBack),
                                 parent) {}

VideoQuestionGeneratorPage::VideoQuestionGeneratorPage(const ServicesFor& services, LWAppState& appState,
                                                       std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), onBack_(std::move(onBack)) {
    setObjectName(u"VideoQuestionGeneratorPage"_s);
    setAttribute(Qt::WA_StyledBackground);
    services_ = services(this);
    Q_ASSERT(services_);
    thumbnails_ = std::make_unique<ThumbnailCache>(*services_);
    flows_ = std::make_unique<VideoGeneratorFlows>(
        *services_, appState, [] { return LWLocalizations::current().languageCode().startsWith(u"zh"_s); });
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    root_->setSizeConstraint(QLayout::SetNoConstraint);
    connect(flows_.get(), &VideoGeneratorFlows::changed, this, [this] { scheduleRefresh(); });
    connect(flows_.get(), &VideoGeneratorFlows::fieldsReplaced, this, [this] {
        builtKey_.clear();
        scheduleRefresh();
    });
    rebuild();
}

VideoQuestionGeneratorPage::~VideoQuestionGeneratorPage() {
    delete body_.data();
    flows_.reset();
    thumbnails_.reset();
}

void VideoQuestionGeneratorPage::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QPointer<VideoQuestionGeneratorPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->refreshNow();
    });
}

void VideoQuestionGeneratorPage::refreshNow() {
    refreshPending_ = false;
    if (shapeKey() != builtKey_) rebuild();
}

void VideoQuestionGeneratorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scheduleRefresh();
}

void VideoQuestionGeneratorPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LocaleChange) {
        // The theme and the language are part of the shape: a change of either rebuilds.
        scheduleRefresh();
    }
}

QString VideoQuestionGeneratorPage::shapeKey() const {
    const VideoGeneratorState& s = flows_->state();
    QStringList k;
    k << QString::number(width()) << QString::number(height()) << QString::number(s.isGenerating)
      << s.errorMessage.value_or(u"-"_s) << s.successMessage.value_or(u"-"_s) << QString::number(s.questions.size())
      << QString::number(s.gradeLevel) << QString::number(s.isUploading) << s.serverEntryId.value_or(u"-"_s)
      << QString::number(s.isLoadingPreview) << QString::number(s.previewReady) << QString::number(s.previewIsYouTube)
      << QString::number(s.isPreviewPlaying) << s.previewMessage.value_or(u"-"_s) << QString::number(s.previewAddress.has_value())
      << QString::number(quintptr(s.videoController.get()))
      << QString::number(VideoGeneratorFlows::extractYouTubePlaylistId(s.url).has_value())
      << QString::number(s.isSearching) << s.searchMessage.value_or(u"-"_s) << s.expandedPlaylistTitle.value_or(u"-"_s)
      << rowKeys(s.searchResults, u"videoId"_s) << rowKeys(s.playlistResults, u"playlistId"_s)
      << QString::number(s.isLoadingRelated) << s.relatedAuthor.value_or(u"-"_s)
      << rowKeys(s.relatedVideos, u"videoId"_s) << LWLocalizations::current().languageCode()
      << QString::number(LoomworkTheme::isDarkAt(this));
    return k.join(u'|');
}

void VideoQuestionGeneratorPage::rebuild() {
    // The field being typed in keeps its focus and cursor.
    QString focusName;
    int cursor = -1;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
        focusName = f->objectName();
        if (auto* line = qobject_cast<QLineEdit*>(f)) cursor = line->cursorPosition();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(f)) cursor = edit->textCursor().position();
    }
    QHash<QString, int> scrolled;
    if (body_) {
        for (QScrollArea* area : body_->findChildren<QScrollArea*>())
            if (!area->objectName().isEmpty()) scrolled.insert(area->objectName(), area->verticalScrollBar()->value());
    }
    const VideoGeneratorState& s = flows_->state();
    if (s.videoController && s.videoController->view()) {
        s.videoController->view()->hide();
        s.videoController->view()->setParent(nullptr);
    }
    delete body_.data();
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QString sheet = u"QWidget#VideoQuestionGeneratorPage{background:%1}"_s.arg(theme.primaryBackground().name());
    if (styleSheet() != sheet) setStyleSheet(sheet);
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Title bar.
    auto* bar = new QWidget(body_);
    bar->setObjectName(u"generatorTitleBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"QWidget#generatorTitleBar{background:%1;border-bottom:1px solid %2}"_s.arg(
        theme.secondaryBackground().name(), theme.alternate().name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    auto* back = new QPushButton(bar);
    back->setObjectName(u"backButton"_s);
    back->setFlat(true);
    back->setIcon(MaterialIcons::qicon(u"arrow_back"_s, theme.primaryText(), 22));
    connect(back, &QPushButton::clicked, this, [this] {
        if (onBack_) onBack_();
    });
    row->addWidget(back);
    row->addWidget(text(t(u"Video Question Generator"_s, u"视频题目生成器"_s), theme.primaryText(), bar,
                        u"font-weight:700;font-size:17px"_s),
                   1);
    column->addWidget(bar);

    const QSize window = this->window() ? this->window()->size() : size();
    sideBySide_ = std::min(window.width(), window.height()) >= 600;
    if (sideBySide_) {
        auto* groups = new QHBoxLayout;
        groups->setSpacing(0);
        auto* left = scrolling(buildSourceGroup(), u"sourceGroup"_s);
        left->setFixedWidth(std::max(200, int(width() * 0.46)));
        groups->addWidget(left);
        auto* divider = new QFrame(body_);
        divider->setFrameShape(QFrame::VLine);
        divider->setStyleSheet(u"color:%1"_s.arg(theme.alternate().name()));
        groups->addWidget(divider);
        groups->addWidget(scrolling(buildWorkGroup(), u"workGroup"_s), 1);
        column->addLayout(groups, 1);
    } else {
        auto* both = new QWidget;
        auto* stack = new QVBoxLayout(both);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(buildSourceGroup());
        stack->addWidget(buildWorkGroup());
        column->addWidget(scrolling(both, u"generatorColumn"_s), 1);
    }
    root_->addWidget(body_);
    builtKey_ = shapeKey();
    for (QScrollArea* area : body_->findChildren<QScrollArea*>())
        if (const int v = scrolled.value(area->objectName(), 0); v > 0) restoreScroll(area, v);
    if (!focusName.isEmpty()) {
        if (QWidget* f = body_->findChild<QWidget*>(focusName)) {
            f->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(f); line && cursor >= 0) line->setCursorPosition(cursor);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(f); edit && cursor >= 0) {
                QTextCursor c = edit->textCursor();
                c.setPosition(std::min(cursor, int(edit->toPlainText().size())));
                edit->setTextCursor(c);
            }
        }
    }
}

QWidget* VideoQuestionGeneratorPage::buildSourceGroup() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    auto* note = new QWidget(box);
    note->setObjectName(u"previewNote"_s);
    note->setAttribute(Qt::WA_StyledBackground);
    note->setStyleSheet(
        u"QWidget#previewNote{background:rgba(92,107,192,0.10);border:1px solid #5C6BC0;"
        u"border-radius:10px}"_s);
    auto* noteCol = new QVBoxLayout(note);
    noteCol->addWidget(text(t(u"Preview"_s, u"预览"_s), kIndigo, note, u"font-weight:700"_s));
    // Once a link was loaded the card no longer sends the teacher to the search.
    auto* noteText =
        text(flows_->state().previewAddress
                 ? t(u"The link is loaded: generate questions for its video, or search below for another one."_s,
                     u"链接已加载：可以为这个视频生成题目，或在下方搜索其他视频。"_s)
                 : t(u"Use keyword search below to find a YouTube video, then load preview and generate "
                     u"questions."_s,
                     u"请先用下方关键词搜索 YouTube 视频，再加载预览并生成题目。"_s),
             theme.primaryText(), note);
    noteText->setObjectName(u"previewNoteText"_s);
    noteCol->addWidget(noteText);
    col->addWidget(note);
    col->addWidget(
        text(t(u"YouTube Keyword Search"_s, u"YouTube 关键词搜索"_s), theme.primaryText(), box, u"font-weight:700"_s));
    buildSearchSection(box, col);
    const QString fieldStyle =
        u"QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 8px}"_s.arg(
            theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name());
    col->addWidget(text(t(u"Video URL"_s, u"视频链接"_s), theme.primaryText(), box, u"font-weight:700"_s));
    auto* url = new QLineEdit(flows_->state().url, box);
    url->setObjectName(u"videoUrlField"_s);
    url->setPlaceholderText(t(u"https://example.com/video.mp4 or https://www.youtube.com/watch?v=..."_s,
                              u"https://example.com/video.mp4 或 https://www.youtube.com/watch?v=..."_s));
    url->setMinimumHeight(40);
    url->setStyleSheet(fieldStyle);
    url->addAction(MaterialIcons::qicon(u"link"_s, theme.secondaryText(), 18), QLineEdit::LeadingPosition);
    connect(url, &QLineEdit::textChanged, this, [this](const QString& v) {
        flows_->setUrl(v);
        scheduleRefresh();
    });
    col->addWidget(url);
    col->addStretch(1);
    return box;
}

QWidget* VideoQuestionGeneratorPage::buildWorkGroup() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const VideoGeneratorState& s = flows_->state();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    const auto button = [&](const char* name, const QString& label, const QString& icon, const QColor& colour) {
        auto* b = new QPushButton(label, box);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MaterialIcons::qicon(icon, Qt::white, 18));
        b->setMinimumHeight(38);
        b->setStyleSheet(buttonStyle(colour));
        return b;
    };
    auto* previewRow = new QHBoxLayout;
    auto* load = button("loadPreviewButton", t(u"Load Preview"_s, u"加载预览"_s),
                        s.isLoadingPreview ? u"hourglass_top"_s : u"visibility"_s, kIndigo);
    load->setEnabled(!s.isLoadingPreview);
    connect(load, &QPushButton::clicked, this, [this] { flows_->loadPreview(false); });
    previewRow->addWidget(load, 1);
    auto* play = button("playPreviewButton", t(u"Play Preview"_s, u"播放预览"_s),
                        s.isPreviewPlaying ? u"pause"_s : u"play_arrow"_s, kIndigo);
    play->setEnabled(!s.isLoadingPreview);
    connect(play, &QPushButton::clicked, this, [this] { flows_->togglePlayPreview(); });
    previewRow->addWidget(play, 1);
    col->addLayout(previewRow);
    auto* openRow = new QHBoxLayout;
    auto* open = button("openInYouTubeButton", t(u"Open in YouTube"_s, u"在 YouTube 中打开"_s), u"open_in_new"_s,
                        QColor(0xE5, 0x39, 0x35));
    connect(open, &QPushButton::clicked, this, [this] { flows_->openCurrentUrlInYouTube(); });
    openRow->addWidget(open, 1);
    auto* playlist = button("openPlaylistButton", t(u"Open Playlist"_s, u"打开播放列表"_s), u"playlist_play"_s,
                            QColor(0xE5, 0x39, 0x35));
    playlist->setEnabled(VideoGeneratorFlows::extractYouTubePlaylistId(s.url).has_value());
    connect(playlist, &QPushButton::clicked, this, [this] { flows_->openCurrentPlaylistInYouTube(); });
    openRow->addWidget(playlist, 1);
    col->addLayout(openRow);
    if (s.previewMessage) {
        auto* m = text(*s.previewMessage, theme.error(), box);
        m->setObjectName(u"previewMessage"_s);
        col->addWidget(m);
    }
    if (s.previewReady) col->addWidget(buildPreviewPanel());
    auto* generate = button(
        "generateButton",
        s.isGenerating ? t(u"Generating..."_s, u"生成中..."_s) : t(u"Generate Questions with AI"_s, u"AI生成题目"_s),
        s.isGenerating ? u"hourglass_top"_s : u"auto_awesome"_s, QColor(0x7E, 0x57, 0xC2));
    generate->setFixedHeight(48);
    generate->setEnabled(!s.isGenerating);
    connect(generate, &QPushButton::clicked, this, [this] { flows_->generateQuestions(); });
    col->addWidget(generate);
    if (s.errorMessage) {
        auto* m = text(*s.errorMessage, theme.error(), box);
        m->setObjectName(u"errorMessage"_s);
        col->addWidget(m);
    }
    if (s.successMessage) {
        auto* m = text(*s.successMessage, QColor(0x43, 0xA0, 0x47), box);
        m->setObjectName(u"successMessage"_s);
        col->addWidget(m);
    }
    if (!s.questions.isEmpty()) col->addWidget(buildQuestionEditor(box));
    col->addStretch(1);
    return box;
}

QWidget* VideoQuestionGeneratorPage::buildPreviewPanel() {
    const VideoGeneratorState& s = flows_->state();
    auto* holder = new QWidget;
    holder->setObjectName(u"previewPanel"_s);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    const int w = std::max(200, sideBySide_ ? int(width() * 0.54) - 40 : width() - 40);
    if (s.videoController) {
        // The direct video shows its picture, not only its sound.
        auto* player = new DirectVideoBox(
            s.videoController.get(), [this] { flows_->togglePlayPreview(); },
            [this](qint64 ms) {
                if (flows_->state().videoController) flows_->state().videoController->seekMs(ms);
            });
        player->setPlaying(s.isPreviewPlaying);
        const double aspect = DirectVideoBox::shownAspect(s.videoController->aspectRatio());
        const int pw = std::min(w, int(std::max(160, height() / 3) * aspect));
        player->setFixedSize(pw, int(pw / aspect));
        row->addWidget(player);
    } else if (s.previewIsYouTube && s.previewYouTubeId) {
        // Nothing is known to play yet: the tile offers to try.
        auto* ready = new QPushButton(t(u"Play the YouTube video here"_s, u"在这里播放 YouTube 视频"_s), holder);
        ready->setObjectName(u"youtubePreviewReady"_s);
        ready->setIcon(MaterialIcons::qicon(u"play_circle"_s, Qt::white, 28));
        const int pw = std::min(w, 480);
        ready->setFixedSize(pw, pw * 9 / 16);
        ready->setStyleSheet(
            u"QPushButton{background:#111;color:white;border:1px solid #444;border-radius:12px;"
            u"font-weight:700}"_s);
        connect(ready, &QPushButton::clicked, this, [this] { flows_->togglePlayPreview(); });
        row->addWidget(ready);
    }
    row->addStretch(1);
    return holder;
}

QWidget* VideoQuestionGeneratorPage::buildQuestionEditor(QWidget* parent) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const VideoGeneratorState& s = flows_->state();
    auto* box = new QWidget(parent);
    box->setObjectName(u"questionEditor"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const QString fieldStyle = u"background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:4px"_s.arg(
        theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name());
    auto* head = new QHBoxLayout;
    head->addWidget(
        text(t(u"Generated Questions"_s, u"已生成的题目"_s), theme.primaryText(), box, u"font-weight:700"_s), 1);
    auto* add = new QPushButton(t(u"Add"_s, u"添加"_s), box);
    add->setObjectName(u"addQuestionButton"_s);
    add->setIcon(MaterialIcons::qicon(u"add"_s, kIndigo, 18));
    add->setFlat(true);
    add->setStyleSheet(u"QPushButton{color:#5C6BC0;font-weight:600;border:none;background:transparent}"_s);
    connect(add, &QPushButton::clicked, this, [this] { flows_->addQuestion(); });
    head->addWidget(add);
    col->addLayout(head);
    for (int i = 0; i < s.questions.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(text(QString::number(i + 1) + u"."_s, theme.primaryText(), box), 0, Qt::AlignTop);
        auto* field = new QPlainTextEdit(s.questions[i], box);
        field->setObjectName(u"generatedQuestion_%1"_s.arg(i));
        field->setFixedHeight(64);
        field->setStyleSheet(u"QPlainTextEdit{"_s + fieldStyle + u"}"_s);
        connect(field, &QPlainTextEdit::textChanged, this,
                [this, field, i] { flows_->setQuestion(i, field->toPlainText()); });
        row->addWidget(field, 1);
        auto* remove = new QPushButton(box);
        remove->setObjectName(u"removeQuestion_%1"_s.arg(i));
        remove->setFlat(true);
        remove->setIcon(MaterialIcons::qicon(u"delete"_s, QColor(0xE5, 0x39, 0x35), 20));
        connect(remove, &QPushButton::clicked, this, [this, i] { flows_->removeQuestion(i); });
        row->addWidget(remove, 0, Qt::AlignTop);
        col->addLayout(row);
    }
    const auto line = [&](const char* name, const QString& label, const QString& value, const QString& hint,
                          std::function<void(const QString&)> set) {
        col->addWidget(text(label, theme.primaryText(), box, u"font-weight:600"_s));
        auto* f = new QLineEdit(value, box);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholderText(hint);
        f->setMinimumHeight(38);
        f->setStyleSheet(u"QLineEdit{"_s + fieldStyle + u"}"_s);
        connect(f, &QLineEdit::textChanged, this, [set](const QString& v) { set(v); });
        col->addWidget(f);
    };
    const auto area = [&](const char* name, const QString& label, const QString& value, const QString& hint, int lines,
                          std::function<void(const QString&)> set) {
        col->addWidget(text(label, theme.primaryText(), box, u"font-weight:600"_s));
        auto* f = new QPlainTextEdit(value, box);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholderText(hint);
        f->setFixedHeight(22 * lines + 14);
        f->setStyleSheet(u"QPlainTextEdit{"_s + fieldStyle + u"}"_s);
        connect(f, &QPlainTextEdit::textChanged, this, [f, set] { set(f->toPlainText()); });
        col->addWidget(f);
    };
    line("labelField", t(u"Video Label"_s, u"视频标签"_s), s.label, t(u"e.g. 保护眼睛"_s, u"例如：保护眼睛"_s),
         [this](const QString& v) { flows_->setLabel(v); });
    col->addWidget(text(t(u"Grade Level"_s, u"年级"_s), theme.primaryText(), box, u"font-weight:600"_s));
    auto* grade = new ExamDropDown(examDropDownLook(theme, QString(), 200, 40), box);
    grade->setObjectName(u"gradeDropDown"_s);
    QStringList grades;
    for (int g = 1; g <= 6; ++g) grades << t(u"Primary "_s, u"小"_s) + QString::number(g);
    grade->show(grades, s.gradeLevel - 1);
    connect(grade, &ExamDropDown::chosen, this, [this](int i) { flows_->setGradeLevel(i + 1); });
    col->addWidget(grade);
    line("categoryField", t(u"Category / Topic"_s, u"分类/主题"_s), s.category,
         t(u"e.g. Environment"_s, u"例如：环保"_s), [this](const QString& v) { flows_->setCategory(v); });
    area("descriptionField", t(u"Video Description"_s, u"视频描述"_s), s.description,
         t(u"Brief description of the video content..."_s, u"简要描述视频内容..."_s), 3,
         [this](const QString& v) { flows_->setDescription(v); });
    area("contextField", t(u"Oral Assessment Context"_s, u"口语评估语境"_s), s.context,
         t(u"Context for students before answering..."_s, u"学生作答前的语境说明..."_s), 3,
         [this](const QString& v) { flows_->setContext(v); });
    area("hintsField", t(u"Speaking Hints"_s, u"作答提示"_s), s.hints,
         t(u"One hint per line (e.g. key points, vocabulary, structure)..."_s,
           u"每行一个提示（如要点、词汇、结构）..."_s),
         4, [this](const QString& v) { flows_->setHints(v); });
    auto* actions = new QHBoxLayout;
    auto* copy = new QPushButton(t(u"Copy JSON"_s, u"复制JSON"_s), box);
    copy->setObjectName(u"copyJsonButton"_s);
    copy->setIcon(MaterialIcons::qicon(u"content_copy"_s, Qt::white, 18));
    copy->setMinimumHeight(38);
    copy->setStyleSheet(buttonStyle(QColor(0x60, 0x7D, 0x8B)));
    connect(copy, &QPushButton::clicked, this, [this] { flows_->copyConfigJson(); });
    actions->addWidget(copy, 1);
    auto* upload = new QPushButton(
        s.isUploading ? t(u"Uploading..."_s, u"上传中..."_s) : t(u"Upload Server"_s, u"上传服务器"_s), box);
    upload->setObjectName(u"uploadButton"_s);
    upload->setIcon(MaterialIcons::qicon(s.isUploading ? u"hourglass_top"_s : u"cloud_upload"_s, Qt::white, 18));
    upload->setMinimumHeight(38);
    upload->setEnabled(!s.isUploading);
    upload->setStyleSheet(buttonStyle(QColor(0x43, 0xA0, 0x47)));
    connect(upload, &QPushButton::clicked, this, [this] { flows_->uploadConfigToServer(); });
    actions->addWidget(upload, 1);
    col->addLayout(actions);
    return box;
}

// ---- Keyword search ---------------------------------------------------------

void VideoQuestionGeneratorPage::buildSearchSection(QWidget* box, QVBoxLayout* col) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const VideoGeneratorState& s = flows_->state();
    const QString fieldStyle =
        u"QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 8px}"_s.arg(
            theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name());
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* keywords = new QLineEdit(s.searchKeyword, box);
    keywords->setStyleSheet(fieldStyle);
    keywords->setObjectName(u"keywordField"_s);
    keywords->setPlaceholderText(t(u"e.g. 新加坡华文口语考试"_s, u"例如：新加坡华文口语考试"_s));
    keywords->setMinimumHeight(40);
    keywords->addAction(MaterialIcons::qicon(u"search"_s, theme.secondaryText(), 18), QLineEdit::LeadingPosition);
    connect(keywords, &QLineEdit::textChanged, this, [this](const QString& v) { flows_->setSearchKeyword(v); });
    connect(keywords, &QLineEdit::returnPressed, this, [this] { flows_->searchYouTubeByKeyword(); });
    row->addWidget(keywords, 1);
    auto* search = new QPushButton(s.isSearching ? QString() : t(u"Search"_s, u"搜索"_s), box);
    search->setObjectName(u"searchButton"_s);
    search->setMinimumHeight(40);
    search->setMinimumWidth(std::max(76, search->sizeHint().width()));
    search->setStyleSheet(buttonStyle(kIndigo));
    search->setEnabled(!s.isSearching);
    if (s.isSearching) {
        // A small spinner stands in for the label.
        auto* inside = new QHBoxLayout(search);
        inside->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new TurningCircleIndicator(Qt::white, 18, 1200, 0, search);
        spinner->setObjectName(u"searchSpinner"_s);
        inside->addWidget(spinner, 0, Qt::AlignCenter);
    }
    connect(search, &QPushButton::clicked, this, [this] { flows_->searchYouTubeByKeyword(); });
    row->addWidget(search);
    col->addLayout(row);

    if (s.searchMessage) {
        auto* m = text(*s.searchMessage, theme.error(), box);
        m->setObjectName(u"searchMessage"_s);
        col->addWidget(m);
    }
    if (s.expandedPlaylistTitle) {
        auto* back = new QPushButton(box);
        back->setObjectName(u"playlistBackBar"_s);
        back->setCursor(Qt::PointingHandCursor);
        back->setMinimumHeight(40);
        back->setStyleSheet(
            u"QPushButton#playlistBackBar{background:rgba(92,107,192,0.10);border:none;"
            u"border-radius:8px}"_s);
        auto* inside = new QHBoxLayout(back);
        inside->setContentsMargins(8, 4, 12, 4);
        inside->setSpacing(8);
        auto* arrow = new QLabel(back);
        arrow->setPixmap(MaterialIcons::qicon(u"arrow_back"_s, kIndigo, 20).pixmap(20, 20));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(arrow);
        auto* label = text(t(u"Back to search results"_s, u"返回搜索结果"_s), kIndigo, back, u"font-weight:700"_s);
        label->setWordWrap(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(label);
        auto* title = new ElidedLabel(back);
        title->setObjectName(u"expandedPlaylistTitle"_s);
        title->setText(*s.expandedPlaylistTitle);
        title->setStyleSheet(u"QLabel{color:%1;background:transparent}"_s.arg(theme.secondaryText().name()));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(title, 1);
        connect(back, &QPushButton::clicked, this, [this] { flows_->collapsePlaylistBack(); });
        col->addWidget(back);
    }
    if (!s.playlistResults.isEmpty()) {
        col->addWidget(text(t(u"Playlists"_s, u"播放列表"_s), theme.primaryText(), box, u"font-weight:700"_s));
        for (const SearchRow& p : s.playlistResults) {
            SearchResultRow::Content c;
            c.title = p.value(u"title"_s).toString();
            c.subtitle = p.value(u"videoCount"_s).toString() +
                         t(u" videos · View full playlist"_s, u" 个视频 · 查看完整播放列表"_s);
            c.thumbnail = p.value(u"thumbnail"_s).toString();
            c.fallbackIcon = u"playlist_play"_s;
            c.trailingIcon = u"playlist_play"_s;
            auto* card = new SearchResultRow(c, thumbnails_.get(), theme, box);
            card->setObjectName(u"playlistCard"_s);
            connect(card, &SearchResultRow::clicked, this, [this, p] { flows_->expandPlaylist(p); });
            col->addWidget(card);
        }
        auto* divider = new QFrame(box);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(u"color:%1"_s.arg(theme.alternate().name()));
        col->addWidget(divider);
    }
    if (!s.searchResults.isEmpty()) col->addWidget(buildRowList(s.searchResults, false, 280, u"searchResultsList"_s));

    if (s.relatedAuthor) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* heading = new ElidedLabel(box);
        heading->setObjectName(u"relatedHeading"_s);
        heading->setText(t(u"More from "_s + *s.relatedAuthor, u"更多来自 "_s + *s.relatedAuthor + u" 的视频"_s));
        heading->setStyleSheet(
            u"QLabel{color:%1;background:transparent;font-weight:700}"_s.arg(theme.primaryText().name()));
        head->addWidget(heading, 1);
        if (s.isLoadingRelated) {
            auto* spinner = new TurningCircleIndicator(kIndigo, 16, 1200, 0, box);
            spinner->setObjectName(u"relatedSpinner"_s);
            head->addWidget(spinner);
        }
        col->addLayout(head);
        if (!s.relatedVideos.isEmpty()) {
            col->addWidget(buildRowList(s.relatedVideos, true, 240, u"relatedList"_s));
        } else if (!s.isLoadingRelated) {
            auto* none = text(t(u"No other videos found from this channel."_s, u"未找到该频道的其他视频。"_s),
                              theme.secondaryText(), box, u"font-style:italic"_s);
            none->setObjectName(u"noRelatedVideos"_s);
            col->addWidget(none);
        }
    }
}

QScrollArea* VideoQuestionGeneratorPage::buildRowList(const QList<SearchRow>& rows, bool related, int maxHeight,
                                                      const QString& name) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    int height = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const SearchRow& v = rows[i];
        if (i > 0) {
            auto* line = new QFrame(list);
            line->setFixedHeight(1);
            line->setStyleSheet(u"background:%1;border:none"_s.arg(theme.alternate().name()));
            col->addWidget(line);
            height += 1;
        }
        SearchResultRow::Content c;
        c.title = v.value(u"title"_s).toString();
        const QString duration = v.value(u"duration"_s).toString();
        if (related) {
            c.subtitle = duration;
        } else {
            c.subtitle = v.value(u"author"_s).toString();
            c.subtitleTail = u"  ·  "_s + duration;
        }
        c.thumbnail = v.value(u"thumbnail"_s).toString();
        c.boldTitle = !related;
        auto* row = new SearchResultRow(c, thumbnails_.get(), theme, list);
        row->setObjectName(related ? u"relatedRow"_s : u"videoRow"_s);
        connect(row, &SearchResultRow::clicked, this, [this, v] { flows_->useYouTubeSearchResult(v); });
        col->addWidget(row);
        height += row->sizeHint().height();
    }
    QScrollArea* area = scrolling(list, name);
    area->setFixedHeight(std::min(maxHeight, height));
    return area;
}

}  // namespace quillon

#include "moc_video_question_generator_page.cpp"
