#include "app/custom_code/widgets/toolbox_control/toolbox_control.h"

#include "app/custom_code/widgets/batch_oral/batch_oral_control.h"
#include "app/custom_code/widgets/toolbox_control/video_question_generator_page.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

bool chinese() { return LWLocalizations::current().languageCode().startsWith(u"zh"_s); }
QString tr2(const QString& en, const QString& zh) { return chinese() ? zh : en; }

LWNavigator* navigatorAbove(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* nav = qobject_cast<LWNavigator*>(p)) return nav;
    return appNavigatorKey().currentState();
}

// A title bar with a back button.
QWidget* titleBar(const QString& title, std::function<void()> onBack, QWidget* parent) {
    const LoomworkTheme theme = LoomworkTheme::of(parent);
    auto* bar = new QWidget(parent);
    bar->setObjectName(u"toolTitleBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        u"QWidget#toolTitleBar{background:%1;border-bottom:1px solid %2}"
        u"QWidget#toolTitleBar QLabel{color:%3;font-weight:700;font-size:17px}"_s.arg(
            theme.secondaryBackground().name(), theme.alternate().name(), theme.primaryText().name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    auto* back = new QPushButton(bar);
    back->setObjectName(u"backButton"_s);
    back->setFlat(true);
    back->setIcon(MaterialIcons::qicon(u"arrow_back"_s, theme.primaryText(), 22));
    QObject::connect(back, &QPushButton::clicked, bar, [onBack] {
        if (onBack) onBack();
    });
    row->addWidget(back);
    auto* label = new QLabel(title, bar);
    label->setObjectName(u"toolTitle"_s);
    row->addWidget(label, 1);
    return bar;
}

}  // namespace

ToolboxControl::ToolboxControl(LWAppState& appState, PushPage push, GeneratorServicesFor generatorServices,
                               QWidget* parent)
    : QWidget(parent), appState_(appState), push_(std::move(push)), generatorServices_(std::move(generatorServices)) {
    setObjectName(u"ToolboxControl"_s);
    setAttribute(Qt::WA_StyledBackground);
    build();
}

void ToolboxControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (building_ || rebuildPending_) return;
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LocaleChange) {
        // Built again after the event: the look and the texts follow the theme and the language.
        rebuildPending_ = true;
        QPointer<ToolboxControl> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            self->rebuildPending_ = false;
            qDeleteAll(self->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
            delete self->layout();
            self->build();
        });
    }
}

void ToolboxControl::build() {
    building_ = true;
    const LoomworkTheme theme = LoomworkTheme::of(this);
    setStyleSheet(u"QWidget#ToolboxControl{background:%1}"_s.arg(theme.primaryBackground().name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<ToolboxControl> self(this);
    column->addWidget(titleBar(
        tr2(u"Tool Box"_s, u"工具箱"_s),
        [self] {
            if (self) safePop(self);
        },
        this));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);
    struct Tile {
        const char* name;
        QString icon;
        QString label;
        bool enabled;
    };
    const Tile tiles[] = {
        {"generatorTile", u"video_settings"_s, tr2(u"Video Question\nGenerator"_s, u"视频题目\n生成器"_s), true},
        {"batchOralTile", u"groups"_s, tr2(u"Batch Oral\nAssessment"_s, u"批量口语\n评估"_s), true},
        {"moreToolsTile", u"construction"_s, tr2(u"More Tools"_s, u"更多工具"_s), false},
    };
    for (int i = 0; i < 3; ++i) {
        const Tile& tile = tiles[i];
        const QColor ink = tile.enabled ? theme.primaryText() : theme.secondaryText();
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(tile.name));
        b->setFixedSize(kTileSide, kTileSide);
        b->setStyleSheet(u"QPushButton{background:%1;border:1.5px solid %2;border-radius:14px}"_s.arg(
            theme.secondaryBackground().name(), tile.enabled ? u"#5C6BC0"_s : theme.alternate().name()));
        auto* inner = new QVBoxLayout(b);
        inner->setAlignment(Qt::AlignCenter);
        auto* icon = new QLabel(b);
        icon->setPixmap(
            MaterialIcons::qicon(tile.icon, tile.enabled ? QColor(0x5C, 0x6B, 0xC0) : ink, 48).pixmap(48, 48));
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(icon);
        auto* label = new QLabel(tile.label, b);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(u"QLabel{color:%1;font-weight:600;background:transparent}"_s.arg(ink.name()));
        inner->addWidget(label);
        if (i == 0) connect(b, &QPushButton::clicked, this, [this] { openVideoQuestionGenerator(); });
        if (i == 1) connect(b, &QPushButton::clicked, this, [this] { openBatchOralAssessment(); });
        grid->addWidget(b, i / 2, i % 2);
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);
    column->addStretch(1);
    building_ = false;
}

void ToolboxControl::push(const QString& name, QWidget* page) {
    if (push_) {
        push_(name, page);
        return;
    }
    if (LWNavigator* nav = navigatorAbove(this)) {
        nav->push(name, page);
        return;
    }
    delete page;
}

void ToolboxControl::closePage(QWidget* page) {
    if (LWNavigator* nav = navigatorAbove(page)) {
        if (nav->top() && nav->top()->page == page) {
            nav->pop();
            return;
        }
    }
    page->close();
    page->deleteLater();
}

QCoro::Task<void> ToolboxControl::leavePage(QPointer<QWidget> page) {
    if (!page) co_return;
    // The page's own say first (the batch list asks before it goes).
    if (LeaveCheck* check = LeaveCheck::of(page)) {
        const LeaveCheck::Ask ask = check->asker();
        QCoro::Task<bool> asking = ask();
        const bool leave = co_await std::move(asking);
        if (!leave || !page) co_return;
    }
    closePage(page);
}

void ToolboxControl::openVideoQuestionGenerator() {
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto* page = new VideoQuestionGeneratorPage(generatorServices_, appState_, [holder] {
        if (*holder) closePage(holder->data());
    });
    *holder = page;
    push(u"VideoQuestionGeneratorPage"_s, page);
}

void ToolboxControl::openBatchOralAssessment() {
    auto* page = new QWidget;
    page->setObjectName(u"BatchOralAssessmentPage"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<QWidget> guard(page);
    column->addWidget(titleBar(
        tr2(u"Batch Oral Assessment"_s, u"批量口语评估"_s), [guard] { leavePage(guard); }, page));
    column->addWidget(makeBatchOral_ ? makeBatchOral_(page) : new BatchOralControl(appState_, page), 1);
    push(u"BatchOralAssessmentPage"_s, page);
}

}  // namespace quillon

#include "moc_toolbox_control.cpp"
