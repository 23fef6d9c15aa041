/*
 * Lays out a text field with a search button above a character board and runs the search between
 * them. The constructor builds the widgets around one model; search() reads the field, waits for
 * the database, stores the records with strokes in the model, and refresh() hands that list to the
 * board. The model's list is what the board is given each time, so new records go into the model
 * first. The back arrow and the floating label are worked out again from the navigator and the
 * field when something may have changed them.
 */
#include "app/pages/zi_view/zi_view_widget.h"

#include "app/backend/sqlite/sqlite_manager.h"
#include "app/components/zi_board/zi_board_widget.h"
#include "app/custom_code/actions/chardata/get_zi_list_dataction.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/shells/page_app_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kBarColor(0x4B, 0x39, 0xEF);

// Falls back to the current localizations when the lookup from the widget throws, so the page can
// still be built.
LWLocalizations textsAt(const QWidget* context) {
    try {
        return LWLocalizations::of(context);
    } catch (const std::exception&) {
        return LWLocalizations::current();
    }
}

}  // namespace

ZiViewWidget::ZiViewWidget(ZiViewEnvironment env, QWidget* parent) : PageFrame(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("ZiViewWidget"));
    // Made before the widgets, because the field takes its first text and the board scope its
    // model from here.
    _model = createModel<ZiViewModel>(this);
    const LoomworkTheme theme = LoomworkTheme::of(parent);
    const LWLocalizations texts = textsAt(parent);
    labelText_ = texts.getText(QStringLiteral("np4hit7a"));
    hintText_ = texts.getText(QStringLiteral("oviqo6jm"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The app bar: a back arrow while the page can be popped, and the title.
    QFrame* appBar = makePageAppBar(this, kBarColor);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 0, 16, 0);
    backButton_ = new QToolButton(appBar);
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setAutoRaise(true);
    backButton_->setIconSize(QSize(24, 24));
    backButton_->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), Qt::white, 24));
    backButton_->setToolTip(QStringLiteral("Back"));
    backButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Stays hidden until showEvent() has asked the navigator.
    backButton_->hide();
    connect(backButton_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    bar->addWidget(backButton_);
    TextStyle titleStyle = theme.headlineMedium();
    titleStyle.fontSize = 22;
    title_ = makeAppBarTitle(texts.getText(QStringLiteral("ekbwzz84")), titleStyle, appBar);
    bar->addSpacing(8);
    bar->addWidget(title_);
    bar->addStretch(1);
    page->addWidget(appBar);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10 + 5, 10, 10 + 5);
    column->setSpacing(5);

    // The field row: a dense, filled field with a floating label, then the search button.
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    auto* fieldBox = new QFrame(body);
    fieldBox->setObjectName(QStringLiteral("ziField"));
    fieldBox->setAttribute(Qt::WA_StyledBackground, true);
    fieldBox->setStyleSheet(
        QStringLiteral("#ziField { background-color: %1; border-radius: 4px; border-bottom: 1px solid %2; }"
                       "#ziField QLineEdit { background: transparent; border: none; color: %3; }"
                       "#ziField QLabel { background: transparent; color: %2; }")
            .arg(theme.secondaryBackground().name(), theme.secondaryText().name(), theme.primaryText().name()));
    auto* fieldColumn = new QVBoxLayout(fieldBox);
    fieldColumn->setContentsMargins(12, 4, 12, 4);
    fieldColumn->setSpacing(0);
    fieldLabel_ = new QLabel(fieldBox);
    fieldLabel_->setObjectName(QStringLiteral("fieldLabel"));
    fieldLabel_->setTextFormat(Qt::PlainText);
    TextStyle labelStyle = theme.bodySmall();
    fieldLabel_->setFont(labelStyle.toFont(fieldLabel_->font()));
    QPalette labelPalette = fieldLabel_->palette();
    labelPalette.setColor(QPalette::WindowText, theme.secondaryText());
    fieldLabel_->setPalette(labelPalette);
    QSizePolicy labelPolicy = fieldLabel_->sizePolicy();
    // The hidden label keeps its room, so the field does not jump when the label appears; with no
    // label text there is nothing to keep room for.
    labelPolicy.setRetainSizeWhenHidden(!labelText_.isEmpty());
    fieldLabel_->setSizePolicy(labelPolicy);
    field_ = new QLineEdit(fieldBox);
    field_->setObjectName(QStringLiteral("ziText"));
    field_->setFrame(false);
    // The first text is a single blank, which is not empty, so the label starts out raised. The
    // change signal is connected only further down, and the constructor calls refreshLabel()
    // itself at the end.
    field_->setText(_model->ziText);
    field_->setFont(theme.bodyMedium().toFont(field_->font()));
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Base, theme.secondaryBackground());
    fieldPalette.setColor(QPalette::Text, theme.primaryText());
    fieldPalette.setColor(QPalette::PlaceholderText, theme.secondaryText());
    field_->setPalette(fieldPalette);
    // PageFrame watches only its direct children, and the field lies deeper, so its focus events
    // need this filter of their own.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] { refreshLabel(); });
    fieldColumn->addWidget(fieldLabel_);
    fieldColumn->addWidget(field_);
    row->addWidget(fieldBox, 1);
    searchButton_ = new LoomworkIconButton(
        MaterialIcons::icon(QStringLiteral("search"), Qt::white, 24), 8, 40, [this] { return search(); }, kBarColor,
        std::nullopt, std::nullopt, body);
    searchButton_->setObjectName(QStringLiteral("search"));
    searchButton_->setToolTip(QStringLiteral("Search"));
    row->addWidget(searchButton_, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // The builder keeps the board's pointer for refresh() and the destructor; the second callback
    // passes the model's list to the board again.
    QWidget* boardScope = wrapWithModel(
        _model->ziBoardModel,
        [this](QWidget* scope) {
            board_ = new ZiBoardWidget(_model->ziList, env_.board, scope);
            return board_;
        },
        [this] { refresh(); }, true, body);
    column->addWidget(boardScope, 1);
    page->addWidget(body, 1);
    refreshLabel();

    // After the first frame: an empty board, and one more rebuild.
    afterFirstFrame(this, [this] {
        _model->ziList = {};
        refresh();
        refreshBack();
    });
}

// Asked at each show, since the navigator's stack may have changed while the page was hidden.
void ZiViewWidget::showEvent(QShowEvent* event) {
    PageFrame::showEvent(event);
    refreshBack();
}

void ZiViewWidget::refreshBack() { backButton_->setVisible(canPopRouteOf(this)); }

// Left to its parent, the board would be destroyed in the QWidget base destructor, after _model
// and the other members are gone.
ZiViewWidget::~ZiViewWidget() {
    // The board goes before the model it reports to.
    delete board_;
    board_ = nullptr;
    _model->maybeDispose();
}

// A coroutine that may outlast the page: the field and the environment are read before the wait,
// and the guard decides whether anything of the page may be touched after it.
QCoro::Task<> ZiViewWidget::search() {
    QPointer<ZiViewWidget> self(this);
    QList<ZiDataStruct> list;
    // Without a database the list stays empty and the search goes on, which clears the board.
    if (SQLiteManager* database = env_.database) {
        QCoro::Task<QList<ZiDataStruct>> looking = getZiListDataction(field_->text(), *database);
        // If the lookup throws, control leaves here before the model is assigned, and the board
        // keeps its cards.
        list = co_await std::move(looking);
    }
    if (!self) co_return;
    // A character without stroke data (a letter, a digit, a mark, an emoji) has nothing to show: no card.
    list.removeIf([](const ZiDataStruct& record) { return HanZiStrokeData::parse(record).strokeCount() == 0; });
    _model->ziList = list;
    refresh();
}

void ZiViewWidget::refresh() {
    if (board_) board_->setZiList(_model->ziList);
}

// Three cases for the label: with text in the field, or with focus, it shows above, and an empty
// focused field shows the hint; empty without focus, the label is hidden and its text serves as
// the placeholder.
void ZiViewWidget::refreshLabel() {
    // The label sits above the text while the field has focus or text; otherwise it stands in the field.
    const bool raised = field_->hasFocus() || !field_->text().isEmpty();
    // Set even while hidden, because the room kept for the label follows its text.
    fieldLabel_->setText(labelText_);
    fieldLabel_->setVisible(raised && !labelText_.isEmpty());
    field_->setPlaceholderText(raised ? hintText_ : labelText_);
}

bool ZiViewWidget::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already moved the application's focus when it sends these events, so hasFocus() gives
    // the new state.
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) refreshLabel();
    // The base filter must still see the event: it drops the focus on presses on the page's direct
    // children.
    return PageFrame::eventFilter(watched, event);
}

}  // namespace quillon

#include "moc_zi_view_widget.cpp"
