/*
 * Runs three kinds of check on a typed text against the chosen syllabus, book and level, and shows
 * the current mode's result. build makes the widgets once; refresh pushes the state into them
 * after a change. A choice goes from a drop-down through a queued step into a choose coroutine,
 * which writes the app state and has the word list rebuilt. runAction stores its result by mode in
 * byMode_, and showModeResult displays it. The coroutines test a QPointer before they touch
 * members after an await, since the control may be deleted meanwhile.
 */
#include "app/custom_code/widgets/search_range_control/search_range_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/chardata/syllabus_appearance_search.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/chardata/text_units.h"
#include "app/custom_code/widgets/search_range_control/range_highlight_text_controller.h"
#include "app/custom_code/widgets/search_range_control/range_results_view.h"
#include "app/custom_code/widgets/search_range_control/range_switch.h"
#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/loomwork_drop_down.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace quillon {

namespace {

const QString kRange = QStringLiteral("range");
const QString kAppear = QStringLiteral("appear");
const QString kCiSearch = QStringLiteral("ci_search");
const QColor kGreen = QColor::fromRgba(0xFF43A047);
const QColor kFailure = QColor::fromRgba(0xFFC62828);

// Where of() throws std::logic_error for a widget, the current localization serves instead, so
// texts can still be built.
LWLocalizations localizationsOf(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}

// The fields are pairs, English then Chinese, and the three tables below are filled by position: a
// pair added here has to be added at the same place in all of them.
struct ModeTexts {
    const char16_t *button, *buttonZh, *action, *actionZh, *label, *labelZh, *hint, *hintZh, *results, *resultsZh,
        *none, *noneZh;
};

// A key that is neither of the first two gets the Ci texts. The tables are static, so the returned
// reference stays valid.
const ModeTexts& modeTexts(const QString& mode) {
    static const ModeTexts range{u"Range Checker",
                                 u"范围检查",
                                 u"Check Range",
                                 u"检查范围",
                                 u"Text to Check",
                                 u"待检查的文章",
                                 u"Enter text...",
                                 u"请输入文章...",
                                 u"Out-of-range Results",
                                 u"超范围结果",
                                 u"No out-of-range characters found",
                                 u"未发现超出范围的字词"};
    static const ModeTexts appear{u"Zi Appearances",
                                  u"字出现位置",
                                  u"Find Appearances",
                                  u"查询出现位置",
                                  u"Characters to Search",
                                  u"待查询的字",
                                  u"Enter one or more characters...",
                                  u"请输入一个或多个汉字...",
                                  u"Appearance Results",
                                  u"出现位置结果",
                                  u"No appearances found in selected book",
                                  u"所选课本中未找到该字"};
    static const ModeTexts ci{u"Ci Search",
                              u"词语搜索",
                              u"Search Ci",
                              u"搜索词语",
                              u"Zi / Ci to Search",
                              u"待搜索的字/词",
                              u"Enter zi or ci to search...",
                              u"请输入要搜索的字或词...",
                              u"Ci Search Results",
                              u"词语搜索结果",
                              u"No compound words found in selected book",
                              u"所选课本中未找到相关词语"};
    if (mode == kRange) return range;
    if (mode == kAppear) return appear;
    return ci;
}

QLabel* heading(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(15);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Returns a pointer into the caller's list, good only while that list is neither changed nor
// destroyed. It is null when no book has the name, and the first of two equal names wins.
const BookStruct* bookNamed(const QList<BookStruct>& books, const QString& name) {
    for (const BookStruct& b : books)
        if (b.book() == name) return &b;
    return nullptr;
}

}  // namespace

SearchRangeControl::SearchRangeControl(SearchRangeContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("SearchRangeControl"));
    LWAppState& state = *context_.appState;
    _selectedSyllabus = state.selectedSyllabus();
    _selectedBook = state.selectedBookName();
    _selectedLevel = state.selectedLesson();
    // The holders must exist before refresh, which builds the drop-downs on top of them.
    syllabusController_ = std::make_unique<FormFieldController<QString>>(_selectedSyllabus);
    bookController_ = std::make_unique<FormFieldController<QString>>(_selectedBook);
    levelController_ = std::make_unique<FormFieldController<QString>>(_selectedLevel);
    build();
    refresh();
    // A QCoro task starts at once, so this runs to its first suspension inside the constructor.
    // The returned task is dropped, and the load goes on without it.
    loadSyllabusBooks();
}

SearchRangeControl::~SearchRangeControl() {
    // The drop-downs (also those waiting to be deleted) listen to the value holders, which go first.
    qDeleteAll(findChildren<LoomworkDropDownBase*>());
}

QString SearchRangeControl::text(const char16_t* en, const char16_t* zh) const {
    return localizationsOf(this).getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh));
}

// Creates the widgets and connections once and leaves wording, colours and visibility to refresh.
// refresh touches widgets made up to the very end of this method, so it must not run before build
// is done.
void SearchRangeControl::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The app bar.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    // Lets the bar paint the background that the style sheet in refresh gives to QWidget#appBar.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 6, 16, 6);
    // Without the action backButton_ stays unset, and the cast in refresh then skips the icon.
    if (context_.onBack) {
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("backButton"));
        back->setAutoRaise(true);
        back->setIconSize(QSize(26, 26));
        connect(back, &QToolButton::clicked, this, [this] {
            if (context_.onBack) context_.onBack();
        });
        barRow->addWidget(back);
        backButton_ = back;
    }
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("pageTitle"));
    QFont tf = title_->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title_->setFont(tf);
    barRow->addWidget(title_, 1);
    outer->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width, so the results wrap to the page and only the height
    // scrolls.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll_);
    body->setObjectName(QStringLiteral("pageBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(10);

    const auto makeButton = [&](QWidget* parent, std::function<QCoro::Task<void>()> handler) {
        return new LWButtonWidget(QString(), std::nullopt, std::move(handler), LWButtonOptions{}, parent);
    };

    // The button takes a coroutine as its handler, so a plain step ends in co_return to become
    // one.
    inputsToggle_ = makeButton(body, [this]() -> QCoro::Task<void> {
        toggleInputs();
        co_return;
    });
    inputsToggle_->setObjectName(QStringLiteral("inputsToggle"));
    column->addWidget(inputsToggle_, 0, Qt::AlignRight);

    inputs_ = new QWidget(body);
    inputs_->setObjectName(QStringLiteral("inputs"));
    auto* inputColumn = new QVBoxLayout(inputs_);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(8);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    // This order fixes which mode sits at 0, 1 and 2 of modeButtons_; modeButton and the loop in
    // refresh count on it.
    const QString keys[3] = {kRange, kAppear, kCiSearch};
    for (int i = 0; i < 3; ++i) {
        // Copied for the lambda, because the array is gone once build returns.
        const QString key = keys[i];
        modeButtons_[i] = makeButton(inputs_, [this, key]() -> QCoro::Task<void> {
            setMode(key);
            co_return;
        });
        modeButtons_[i]->setObjectName(QStringLiteral("modeButton_") + key);
        modes->addWidget(modeButtons_[i]);
    }
    modes->addStretch(1);
    inputColumn->addLayout(modes);
    // Left empty here: rebuildDropDowns fills it and puts the headings, which are made only once,
    // between the drop-downs.
    dropColumn_ = new QVBoxLayout;
    dropColumn_->setSpacing(6);
    syllabusHeading_ = heading(inputs_);
    bookHeading_ = heading(inputs_);
    levelHeading_ = heading(inputs_);
    inputColumn->addLayout(dropColumn_);
    column->addWidget(inputs_);

    progress_ = new QProgressBar(body);
    progress_->setObjectName(QStringLiteral("loadProgress"));
    // A range from 0 to 0 makes Qt show a busy bar without a percentage, as the length of the load
    // is not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    column->addWidget(progress_);
    loadError_ = new QLabel(body);
    loadError_->setObjectName(QStringLiteral("loadError"));
    loadError_->setTextFormat(Qt::PlainText);
    loadError_->setWordWrap(true);
    column->addWidget(loadError_);

    auto* actionRow = new QHBoxLayout;
    read_ = new RangeSwitch(body);
    read_->setObjectName(QStringLiteral("readSwitch"));
    read_->setChecked(_includeRead);
    write_ = new RangeSwitch(body);
    write_->setObjectName(QStringLiteral("writeSwitch"));
    write_->setChecked(_includeWrite);
    // Connected after setChecked on purpose: a start value that toggles the switch would otherwise
    // run refresh while later widgets such as textField_ do not exist yet.
    connect(read_, &QCheckBox::toggled, this, [this](bool on) { setIncludeRead(on); });
    connect(write_, &QCheckBox::toggled, this, [this](bool on) { setIncludeWrite(on); });
    actionRow->addWidget(read_);
    actionRow->addSpacing(12);
    actionRow->addWidget(write_);
    actionRow->addStretch(1);
    action_ = makeButton(body, [this]() -> QCoro::Task<void> { co_await runAction(); });
    action_->setObjectName(QStringLiteral("actionButton"));
    actionRow->addWidget(action_);
    column->addLayout(actionRow);

    fieldLabel_ = heading(body);
    column->addWidget(fieldLabel_);
    textField_ = new QPlainTextEdit(body);
    textField_->setObjectName(QStringLiteral("textField"));
    textField_->setTabChangesFocus(true);
    QFont ff = textField_->font();
    ff.setPixelSize(17);
    textField_->setFont(ff);
    // The document becomes the highlighter's parent and deletes it along with the field, so
    // nothing here has to.
    _textController = new RangeHighlightTextController(textField_->document());
    connect(textField_, &QPlainTextEdit::textChanged, this, [this] {
        // Only the height follows the text: typing runs no search.
        const auto [least, most] = textLines();
        // The layout of a QPlainTextEdit gives its height in lines, wrapped ones counted, not in
        // pixels. With bounds of 6 and 10, a text of 3 lines gets 6 and one of 30 gets 10 and
        // scrolls inside the field.
        const int lines = std::clamp(int(textField_->document()->size().height()), least, most);
        const int h = lines * textField_->fontMetrics().lineSpacing() + 16;
        // Typing within a line leaves the height as it is, and then no new page layout is asked
        // for.
        if (textField_->height() != h) textField_->setFixedHeight(h);
    });
    column->addWidget(textField_);

    auto* resultsRow = new QHBoxLayout;
    resultsTitle_ = heading(body);
    resultsRow->addWidget(resultsTitle_, 1);
    resultsToggle_ = makeButton(body, [this]() -> QCoro::Task<void> {
        toggleResults();
        co_return;
    });
    resultsToggle_->setObjectName(QStringLiteral("resultsToggle"));
    resultsRow->addWidget(resultsToggle_);
    column->addLayout(resultsRow);
    results_ = new RangeResultsView(body);
    column->addWidget(results_);
    column->addStretch(1);
    scroll_->setWidget(body);
    // The page paints its own background (paintEvent); the scroller shows it through.
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches this property on for the widget it takes.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);
}

// Gives the least and the most lines of the text field. It gets fewer while the results share the
// page, and fewer in landscape, where height is short: 800 x 600 with hidden results gives 10 to
// 14. A square page counts as portrait.
std::pair<int, int> SearchRangeControl::textLines() const {
    const bool landscape = width() > height();
    if (_showResults) return landscape ? std::pair{4, 8} : std::pair{6, 10};
    return landscape ? std::pair{10, 14} : std::pair{16, 24};
}

// The cast rests on rebuildDropDowns, which puts only LoomworkDropDown objects into these
// pointers; another widget type stored there would break it.
LoomworkDropDownBase* SearchRangeControl::levelDropDown() const {
    return static_cast<LoomworkDropDownBase*>(levelDrop_.data());
}
LoomworkDropDownBase* SearchRangeControl::bookDropDown() const {
    return static_cast<LoomworkDropDownBase*>(bookDrop_.data());
}

LWButtonWidget* SearchRangeControl::modeButton(const QString& mode) const {
    if (mode == kRange) return modeButtons_[0];
    if (mode == kAppear) return modeButtons_[1];
    return modeButtons_[2];
}

// Replaces all three drop-downs, because their options, labels and look are handed over at
// construction. The value holders live on, so the current choice survives the exchange.
void SearchRangeControl::rebuildDropDowns() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const LWLocalizations loc = localizationsOf(this);
    const bool zh = loc.languageIndex() == 1;
    const auto look = [&](const char16_t* hintEn, const char16_t* hintZh) {
        LoomworkDropDownLook l;
        l.hintText = text(hintEn, hintZh);
        l.icon = MaterialIcons::icon(QStringLiteral("keyboard_arrow_down"), theme.secondaryText(), 24);
        l.width = 360;
        l.height = 44;
        l.fillColor = theme.secondaryBackground();
        l.textStyle = theme.bodyMedium();
        l.elevation = 2;
        l.borderWidth = 1;
        l.borderColor = theme.alternate();
        l.margin = QMarginsF(12, 0, 12, 0);
        l.isOverButton = true;
        return l;
    };
    QPointer<SearchRangeControl> self(this);
    // A choice runs after the menu has closed, outside the holder's notification.
    const auto later = [self](auto step) {
        // The value is copied into the queued call, since the reference may be gone when that
        // runs. self is tested now and again then, as the control can be deleted in between.
        return [self, step](const std::optional<QString>& v) {
            if (!self) return;
            QMetaObject::invokeMethod(
                self,
                [self, step, v] {
                    if (self) step(self.data(), v);
                },
                Qt::QueuedConnection);
        };
    };
    // Later: a refresh may run inside an event sent to a list of widgets (a language change).
    for (QWidget* w : {syllabusDrop_.data(), bookDrop_.data(), levelDrop_.data()})
        if (w) {
            // deleteLater keeps the old drop-down alive until the event loop gets to it; hiding it
            // keeps it from showing beside its successor.
            w->hide();
            w->deleteLater();
        }
    while (QLayoutItem* item = dropColumn_->takeAt(0)) delete item;

    // Labels and values are matched by position, so this order has to follow the 2024, 2015 of the
    // value list below.
    const QStringList syllabusLabels =
        zh ? QStringList{QStringLiteral("欢乐伙伴 2.0（2024）"), QStringLiteral("欢乐伙伴（2015）")}
           : QStringList{QStringLiteral("欢乐伙伴 2.0 (2024)"), QStringLiteral("欢乐伙伴 (2015)")};
    auto* syllabus = new LoomworkDropDown<QString>(
        syllabusController_.get(), {QStringLiteral("2024"), QStringLiteral("2015")}, syllabusLabels,
        later([](SearchRangeControl* c, const std::optional<QString>& v) { c->chooseSyllabus(v); }),
        look(u"Select syllabus...", u"选择教学大纲..."), inputs_);
    syllabus->setObjectName(QStringLiteral("syllabusDropDown"));
    auto* book = new LoomworkDropDown<QString>(
        bookController_.get(), bookOptions_, std::nullopt,
        later([](SearchRangeControl* c, const std::optional<QString>& v) { c->chooseBook(v); }),
        look(u"Select book...", u"选择课本..."), inputs_);
    book->setObjectName(QStringLiteral("bookDropDown"));
    auto* level = new LoomworkDropDown<QString>(
        levelController_.get(), levelOptions_, std::nullopt,
        later([](SearchRangeControl* c, const std::optional<QString>& v) { c->chooseLevel(v); }),
        look(u"Select level...", u"选择级别..."), inputs_);
    level->setObjectName(QStringLiteral("levelDropDown"));
    syllabusDrop_ = syllabus;
    bookDrop_ = book;
    levelDrop_ = level;
    for (LoomworkDropDownBase* d :
         {static_cast<LoomworkDropDownBase*>(syllabus), static_cast<LoomworkDropDownBase*>(book),
          static_cast<LoomworkDropDownBase*>(level)})
        d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Deleting the layout items above took the headings out of the column but did not delete the
    // labels, so the same ones go in again.
    dropColumn_->addWidget(syllabusHeading_);
    dropColumn_->addWidget(syllabus);
    dropColumn_->addWidget(bookHeading_);
    dropColumn_->addWidget(book);
    dropColumn_->addWidget(levelHeading_);
    dropColumn_->addWidget(level);
    // Labels and hints are fixed when a drop-down is built; refresh compares this index to learn
    // that the language has changed since.
    builtLanguage_ = loc.languageIndex();
}

// Brings the widgets in line with the fields and the app state. It may be repeated freely: the
// drop-downs and the style sheet, the costly parts, are touched only when their input has changed.
void SearchRangeControl::refresh() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const ModeTexts& t = modeTexts(_mode);
    const QString ink = theme.primaryText().name();

    // The option lists follow the loaded catalogues and the app state's book.
    QStringList books;
    for (const BookStruct& b : _books) books << b.book();
    QStringList levels;
    // The levels follow the app state's book and not _selectedBook, so a caller that wants a new
    // book's levels must set the state first. They stay empty while the book is not in the loaded
    // list.
    if (const BookStruct* b = bookNamed(_books, context_.appState->selectedBookName()))
        for (const LessonStruct& l : b->data()) levels << l.lesson();
    // refresh also runs for a mere toggle, where new drop-downs would be wasted work. The null
    // test covers the first run, when both lists may be empty and equal.
    if (books != bookOptions_ || levels != levelOptions_ || !syllabusDrop_ ||
        builtLanguage_ != localizationsOf(this).languageIndex()) {
        bookOptions_ = books;
        levelOptions_ = levels;
        rebuildDropDowns();
    }

    title_->setText(text(u"Character Range Checker", u"字词范围检查器"));
    if (auto* back = qobject_cast<QToolButton*>(backButton_))
        back->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), theme.primaryText(), 26));
    const auto toggleLook = [&](LWButtonWidget* b, const QString& label) {
        LWButtonOptions o;
        o.textStyle = theme.bodyMedium();
        o.textStyle.color = theme.primary();
        o.height = 36;
        o.color = Qt::transparent;
        o.contentPadding = QMarginsF(8, 0, 8, 0);
        o.iconPadding = QMarginsF(0, 0, 4, 0);
        o.borderRadius = LWCornerRadii::all(8);
        b->setOptions(o);
        b->setButtonText(label);
    };
    toggleLook(inputsToggle_, _showInputs ? QStringLiteral("▲ ") + text(u"Hide Inputs", u"收起输入区")
                                          : QStringLiteral("▼ ") + text(u"Show Inputs", u"展开输入区"));
    toggleLook(resultsToggle_, _showResults ? QStringLiteral("▲ ") + text(u"Hide Results", u"收起结果区")
                                            : QStringLiteral("▼ ") + text(u"Show Results", u"展开结果区"));
    const QString keys[3] = {kRange, kAppear, kCiSearch};
    for (int i = 0; i < 3; ++i) {
        const bool current = keys[i] == _mode;
        LWButtonOptions o;
        o.textStyle = theme.titleSmall();
        o.textStyle.color = current ? QColor(Qt::white) : theme.primaryText();
        o.height = 40;
        o.color = current ? theme.primary() : theme.secondaryBackground();
        o.contentPadding = QMarginsF(14, 0, 14, 0);
        o.borderRadius = LWCornerRadii::all(20);
        o.elevation = current ? 2 : 0;
        modeButtons_[i]->setOptions(o);
        // t holds the current mode's texts, but a mode button needs its own mode's label whichever
        // is current.
        const ModeTexts& m = modeTexts(keys[i]);
        modeButtons_[i]->setButtonText(text(m.button, m.buttonZh));
    }
    LWButtonOptions actionLook;
    actionLook.textStyle = theme.titleSmall();
    actionLook.textStyle.color = QColor(Qt::white);
    actionLook.height = 44;
    actionLook.color = theme.primary();
    actionLook.contentPadding = QMarginsF(18, 0, 18, 0);
    actionLook.borderRadius = LWCornerRadii::all(22);
    actionLook.elevation = 2;
    action_->setOptions(actionLook);
    action_->setButtonText(text(t.action, t.actionZh));

    syllabusHeading_->setText(text(u"Syllabus", u"教学大纲"));
    bookHeading_->setText(text(u"Select Book", u"选择课本"));
    levelHeading_->setText(text(u"Select Level (Max Range)", u"选择级别（最大范围）"));
    // Only the range check takes a level; the two searches are given a book alone, so the level is
    // hidden for them.
    const bool range = _mode == kRange;
    levelHeading_->setVisible(range);
    if (levelDrop_) levelDrop_->setVisible(range);
    inputs_->setVisible(_showInputs);
    progress_->setVisible(_isLoading && !loadFailed_);
    loadError_->setVisible(loadFailed_);
    loadError_->setText(text(u"The syllabus lists could not be loaded, so no book or level can be chosen.",
                             u"无法载入教学大纲，因此无法选择课本或级别。"));
    read_->setText(text(u"Read", u"读"));
    write_->setText(text(u"Write", u"写"));
    fieldLabel_->setText(text(t.label, t.labelZh));
    textField_->setPlaceholderText(text(t.hint, t.hintZh));
    resultsTitle_->setText(text(t.results, t.resultsZh));
    results_->setMode(_mode, text(t.none, t.noneZh));
    // Before this mode's first check there is no result to show, not even "none found".
    results_->setVisible(_showResults && hasResult());
    emit textField_->textChanged();  // the field's height follows the results toggle and the orientation

    // The places are filled in order with the text colour, the error colour, the bar and field
    // background and the border. The names after # are the object names set in build and must
    // match them.
    const QString sheet =
        (QStringLiteral("QWidget#pageBody, QScrollArea#pageScroll { background: transparent; }"
                        "QLabel, QCheckBox { color: %1; background: transparent; }"
                        "QLabel#loadError { color: %2; }"
                        "QWidget#appBar { background: %3; }"
                        "QToolButton#backButton { border: none; background: transparent; }"
                        "QPlainTextEdit#textField { background: %3; color: %1; border: 1px solid %4;"
                        " border-radius: 10px; padding: 4px; }")
             .arg(ink, theme.error().name(), theme.secondaryBackground().name(), theme.alternate().name()));
    // A style sheet set again would polish the page again and send another palette change.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

// Setting the style sheet in refresh can send a PaletteChange back here. The inner refresh finds
// the same sheet already set and leaves it, which ends the round.
void SearchRangeControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
}

// The scroller and the page body are transparent, so this fill is the background seen behind them.
void SearchRangeControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LoomworkTheme::of(this).primaryBackground());
}

void SearchRangeControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Turning the page changes the line limits in textLines. Emitting the signal runs the height
    // step from build although the text has not changed.
    emit textField_->textChanged();
}

// The message is kept in lastMessage_ even when no host is found and nothing can be shown. Without
// success the host is given no colour of its own.
void SearchRangeControl::showMessage(const QString& message, bool success) {
    lastMessage_ = message;
    if (MessageBarHost* host = MessageBarHost::maybeOf(this))
        host->showMessageBar(message, success ? std::optional<QColor>(kGreen) : std::nullopt);
}

// Switching runs no search: it shows what the new mode's last check left, or nothing.
void SearchRangeControl::setMode(const QString& mode) {
    if (mode == _mode) return;
    _mode = mode;
    showModeResult();
}

// Serves both the switch and a call from code. In the second case setChecked fires toggled and
// leads back here once; the switch then agrees with the value and the round ends.
void SearchRangeControl::setIncludeRead(bool on) {
    _includeRead = on;
    if (read_->isChecked() != on) read_->setChecked(on);
    refresh();
}

void SearchRangeControl::setIncludeWrite(bool on) {
    _includeWrite = on;
    if (write_->isChecked() != on) write_->setChecked(on);
    refresh();
}

void SearchRangeControl::toggleInputs() {
    _showInputs = !_showInputs;
    refresh();
}

void SearchRangeControl::toggleResults() {
    _showResults = !_showResults;
    refresh();
}

// Loads both catalogues for the app state's syllabus, then has selectBookAndLesson settle the book
// and lesson and writes them to the app state, the fields and the holders.
QCoro::Task<void> SearchRangeControl::loadSyllabusBooks() {
    QPointer<SearchRangeControl> self(this);
    // Numbers this run. If a second syllabus is chosen while run 1 waits, the counter becomes 2,
    // and run 1 drops its lists when it resumes, whichever load ends last.
    const int generation = ++loadGeneration_;
    _isLoading = true;
    loadFailed_ = false;
    refresh();
    LWAppState& state = *context_.appState;
    // A copy, so that both catalogues are loaded for the same syllabus even if the app state
    // changes during the first wait.
    const QString syllabus = state.selectedSyllabus();
    QList<BookStruct> books, ciBooks;
    try {
        // A loader that is not set leaves its list empty and does not count as a failure.
        if (context_.rangeBooks) books = co_await context_.rangeBooks(syllabus);
        // context_ is a member, so the control must be known to live before the second loader is
        // read from it.
        if (!self) co_return;
        if (context_.lessonBooks) ciBooks = co_await context_.lessonBooks(syllabus);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[SearchRange] syllabus lists could not be loaded:" << e.what();
        // A run that has been overtaken stays silent, because the progress and error display
        // belong to the newer one.
        if (!self || generation != self->loadGeneration_) co_return;
        // The progress stops and the page says why nothing can be chosen.
        _isLoading = false;
        loadFailed_ = true;
        refresh();
        co_return;
    }
    if (!self || generation != loadGeneration_) co_return;
    // Needs the list before it is moved into _books below.
    const auto [book, lesson] = selectBookAndLesson(books, state.selectedBookName(), state.selectedLesson());
    // refresh reads the book from the app state to list the levels, so the state is written first.
    state.setSelectedBookName(book);
    state.setSelectedLesson(lesson);
    _books = std::move(books);
    _ciBooks = std::move(ciBooks);
    // Fields and app state must both hold the choice before setValue below. chooseBook and
    // chooseLevel compare with both; a mismatch would make chooseBook reset the lesson to the
    // book's first.
    _selectedBook = book;
    _selectedLevel = lesson;
    _isLoading = false;
    // Builds the drop-downs from the new lists before the holders receive a value out of them.
    refresh();
    // The drop-downs show the page's choice; the choice steps skip a value that is already chosen.
    bookController_->setValue(book);
    levelController_->setValue(lesson);
}

// A failed rebuild is logged and goes no further, so the choice that led to it stands. Nothing of
// the control is touched after the await, which is why no QPointer is needed here.
QCoro::Task<void> SearchRangeControl::updateCiList() {
    if (!context_.updateCiList) co_return;
    try {
        co_await context_.updateCiList();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[SearchRange] lesson word list not rebuilt:" << e.what();
    }
}

QCoro::Task<void> SearchRangeControl::chooseSyllabus(std::optional<QString> value) {
    // A cleared value or the syllabus already chosen starts no load.
    if (!value || value == _selectedSyllabus) co_return;
    QPointer<SearchRangeControl> self(this);
    _selectedSyllabus = value;
    refresh();
    // loadSyllabusBooks takes the syllabus from the app state, so it has to be there before the
    // call.
    context_.appState->setSelectedSyllabus(*value);
    // Awaited before the word list is rebuilt, because the load may put another book and lesson
    // into the app state.
    co_await loadSyllabusBooks();
    if (!self) co_return;
    co_await updateCiList();
}

QCoro::Task<void> SearchRangeControl::chooseBook(std::optional<QString> value) {
    // The same book is skipped only if the app state agrees; if the state was changed elsewhere,
    // choosing the book again brings it back in line.
    if (!value || (value == _selectedBook && context_.appState->selectedBookName() == *value)) co_return;
    QPointer<SearchRangeControl> self(this);
    _selectedBook = value;
    refresh();
    LWAppState& state = *context_.appState;
    state.setSelectedBookName(*value);
    // Stays empty when the book is not in the list or has no lessons, and the level is then
    // cleared.
    QString first;
    if (const BookStruct* b = bookNamed(_books, *value); b && !b->data().isEmpty()) first = b->data().front().lesson();
    state.setSelectedLesson(first);
    _selectedLevel = first;
    // Now the app state holds the new book, so this refresh lists its levels; the one above still
    // saw the old book's.
    refresh();
    // If this comes back as a queued chooseLevel, the value matches field and state and the step
    // returns, so the word list is not rebuilt twice.
    levelController_->setValue(first);
    co_await updateCiList();
    if (self) refresh();
}

QCoro::Task<void> SearchRangeControl::chooseLevel(std::optional<QString> value) {
    // As with the book, an equal value passes only if the app state holds another level.
    if (!value || (value == _selectedLevel && context_.appState->selectedLesson() == *value)) co_return;
    QPointer<SearchRangeControl> self(this);
    _selectedLevel = value;
    refresh();
    context_.appState->setSelectedLesson(*value);
    co_await updateCiList();
    if (self) refresh();
}

// Works on the lists already loaded and needs no await; until the load is done they are empty. The
// quillon:: is required, as the member of the same name hides the free function.
QList<ZiStruct> SearchRangeControl::searchCharacterAppearances() const {
    return quillon::searchCharacterAppearances(textField_->toPlainText(), _includeRead, _includeWrite, _books, _ciBooks,
                                               context_.appState->selectedBookName());
}

// Takes the lesson catalogue alone, while the character search above is given the range catalogue
// as well.
QList<ZiStruct> SearchRangeControl::searchCiAppearances() const {
    return quillon::searchCiAppearances(textField_->toPlainText(), _includeRead, _includeWrite, _ciBooks,
                                        context_.appState->selectedBookName());
}

void SearchRangeControl::showModeResult() {
    // A mode without an entry yields a default result, so its empty rows and highlights clear what
    // the previous mode showed.
    const ModeResult result = byMode_.value(_mode);
    _results = result.rows;
    results_->setRows(_results);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // The text's colouring belongs to the range check: the other modes show the text plain.
    _textController->setHighlights(_mode == kRange ? result.highlights : QHash<QString, HighlightType>(),
                                   theme.error(), theme.warning(), theme.primaryText());
    refresh();
}

// Tells a check that found nothing from a mode that has not been checked: both have no rows.
bool SearchRangeControl::hasResult() const { return byMode_.value(_mode).checked; }

// Text and mode are taken at the start because both can change while the range search waits; the
// result is stored under the mode it was made for.
QCoro::Task<void> SearchRangeControl::runAction() {
    QPointer<SearchRangeControl> self(this);
    const QString input = textField_->toPlainText();
    const QString mode = _mode;
    LWAppState& state = *context_.appState;
    qDebug().noquote() << "🔍 Check Range button pressed";
    qDebug().noquote() << QStringLiteral("ReadOnly: %1, Write: %2").arg(_includeRead).arg(_includeWrite);
    qDebug().noquote() << QStringLiteral("Selected Book: ") + state.selectedBookName();
    qDebug().noquote() << QStringLiteral("Selected Lesson: ") + state.selectedLesson();
    // Blank text is no text: a check of white space alone would pass for a check of the pupil's work.
    if (trimWhitespace(input).isEmpty()) {
        showMessage(text(u"Please enter text to check", u"请输入要检查的文本"));
        co_return;
    }
    // Both refusals return before byMode_ is touched, so the last result of the mode stays on the
    // page.
    if (!_includeRead && !_includeWrite) {
        showMessage(text(u"Please select at least one option: Read or Write", u"请至少选择一个选项：读或写"));
        co_return;
    }
    if (mode == kRange) {
        QList<ZiStruct> rows;
        // Named values only: no temporary may live across the await.
        const SyllabusSelection selection{state.selectedSyllabus(), state.selectedBookName(), state.selectedLesson()};
        // Fixed for this check, even if a switch is flipped while the search runs.
        const bool read = _includeRead, write = _includeWrite;
        // A copy of the function keeps its captures alive through the await, even if the control
        // and its context_ are deleted meanwhile.
        const auto search = context_.outOfRange;
        try {
            // A search that was not given takes the same path as one that failed, so the user sees
            // a message instead of an empty result.
            if (!search) throw std::runtime_error("no range search");
            rows = co_await search(input, read, write, selection);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[SearchRange] range check failed:" << e.what();
            if (!self) co_return;
            // Old rows and colouring would pass for this check's: clear them and say so.
            byMode_.remove(mode);
            // After a switch to another mode the page is left as it is; the entry is gone all the
            // same and the message still appears.
            if (_mode == mode) showModeResult();
            showMessage(text(u"The range check failed: the syllabus lists could not be loaded.",
                             u"范围检查失败：无法载入教学大纲。"));
            co_return;
        }
        if (!self) co_return;
        qDebug().noquote() << QStringLiteral("📊 Found %1 out-of-range characters").arg(rows.size());
        ModeResult result;
        result.checked = true;
        // A character can have several rows, and missing wins in either order: its insert replaces
        // an earlier outOfRange, and the contains test keeps a later row from replacing it.
        for (const ZiStruct& r : std::as_const(rows)) {
            if (r.lesson() == syllabus_labels::kNotInSyllabus || r.level() == syllabus_labels::kMissing)
                result.highlights.insert(r.zi(), HighlightType::missing);
            else if (!result.highlights.contains(r.zi()))
                result.highlights.insert(r.zi(), HighlightType::outOfRange);
        }
        result.rows = std::move(rows);
        // Read here because the next statement moves the result away.
        const bool none = result.rows.isEmpty();
        byMode_.insert(mode, std::move(result));
        if (_mode == mode) showModeResult();
        if (none) showMessage(text(u"All characters are within range!", u"所有字词都在范围内！"), true);
        co_return;
    }
    // Both searches run without an await, so neither the mode nor the control can have changed,
    // and the result is shown without the tests made above.
    ModeResult result;
    result.checked = true;
    result.rows = mode == kAppear ? searchCharacterAppearances() : searchCiAppearances();
    byMode_.insert(mode, std::move(result));
    showModeResult();
}

}  // namespace quillon

#include "moc_search_range_control.cpp"
