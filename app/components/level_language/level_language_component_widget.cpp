/*
 * Shows a title beside two drop-downs, one for the student level and one for the app language, and
 * writes the choices into the app state. rebuild() runs in the constructor, again after the first
 * frame and from the app state watch; it replaces both drop-downs but keeps the model's value
 * holders, so the selection outlives them. A choice travels from a drop-down through a queued call
 * to onLevelChosen() or onLanguageChosen(), which store it in the model before the app state.
 */
#include "app/components/level_language/level_language_component_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/level_language/level_language_component_model.h"
#include "app/loomwork/controls/loomwork_drop_down.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/app_root_control.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/shells/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillon {

namespace {
// A logic_error from the lookup at the widget is answered with the current localisations, so that
// rebuild() can go on, even when called from the constructor.
LWLocalizations localizationsAt(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}
}  // namespace

// rebuild() pairs these text keys by position with the values 0 to 5, so their order must follow
// the level indexes and their count must stay six.
QStringList LevelLanguageComponentWidget::levelKeys() {
    return {QStringLiteral("mcqiumsn"), QStringLiteral("3vx67yyn"), QStringLiteral("i8sho8ah"),
            QStringLiteral("4qrgq9ry"), QStringLiteral("qs6i1s9a"), QStringLiteral("ic3kga81")};
}

LevelLanguageComponentWidget::LevelLanguageComponentWidget(QString title, AsyncAction onLanguageChanged,
                                                           LWAppState& appState, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), onLanguageChanged_(std::move(onLanguageChanged)), appState_(appState) {
    setObjectName(QStringLiteral("LevelLanguageComponentWidget"));
    _model = createModel<LevelLanguageComponentModel>(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    titleLabel_ = new QLabel(this);
    titleLabel_->setTextFormat(Qt::PlainText);
    row->addWidget(titleLabel_);
    row->addSpacing(5);
    rebuild();
    watchAppState(this, appState_, [this] { rebuild(); });
    afterFirstFrame(this, [this] { rebuild(); });
}

LevelLanguageComponentWidget::~LevelLanguageComponentWidget() {
    // The drop-downs listen to the model's value holders: they go first,
    // including earlier ones a rebuild replaced that are still children.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // This has to happen in the destructor body: left to ~QWidget, the children would be deleted
    // only after this class's own members are gone.
    qDeleteAll(children);
    levelDrop_ = nullptr;
    languageDrop_ = nullptr;
    if (_model) _model->maybeDispose();
}

QString LevelLanguageComponentWidget::shownTitle() const { return titleLabel_->text(); }

void LevelLanguageComponentWidget::rebuild() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const LWLocalizations loc = localizationsAt(this);
    TextStyle ts = theme.headlineMedium();
    ts.fontSize = 22;
    ts.color = QColor(Qt::white);
    titleLabel_->setFont(ts.toFont(font()));
    QPalette pal = titleLabel_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(pal);
    titleLabel_->setText(title_);

    LevelLanguageComponentModel& m = *_model;
    // The value holders are made on the first build only and keep their values afterwards.
    if (!m.levelValueController) {
        // A value already in the model wins over the one in the app state.
        if (!m.levelValue) m.levelValue = appState_.student();
        // The holder carries the level as its integer, so Primary1 becomes 0, while an unset level
        // gives a holder without a value.
        m.levelValueController = std::make_unique<FormFieldController<int>>(
            m.levelValue ? std::optional<int>(int(*m.levelValue)) : std::nullopt);
    }
    if (!m.languageValueController) {
        if (!m.languageValue) m.languageValue = appState_.language();
        m.languageValueController = std::make_unique<FormFieldController<QString>>(m.languageValue);
    }

    // Both drop-downs share this look and differ only in hint and width; the sizes here match the
    // fixed sizes set on them below, 140 by 40 and 120 by 40.
    auto look = [&](const QString& hint, double w) {
        LoomworkDropDownLook l;
        l.hintText = hint;
        l.icon = MaterialIcons::icon(QStringLiteral("keyboard_arrow_down"), theme.secondaryText(), 24);
        l.width = w;
        l.height = 40;
        l.fillColor = theme.secondaryBackground();
        l.textStyle = theme.bodyMedium();
        l.elevation = 2;
        l.borderWidth = 0;
        l.borderColor = Qt::transparent;
        l.margin = QMarginsF(12, 0, 12, 0);
        return l;
    };
    QStringList levelLabels;
    for (const QString& k : levelKeys()) levelLabels << loc.getText(k);

    // Items 0 and 1 of the layout are the title and its gap from the constructor; everything from
    // index 2 on is taken out and added anew below. Deleting a layout item leaves its widget
    // alone, so the old drop-downs need their own deletion.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Deferred deletion allows a rebuild while code of an old drop-down is still on the call
    // stack. Until the event loop deletes them, the old ones remain children of this widget.
    if (levelDrop_) levelDrop_->deleteLater();
    if (languageDrop_) languageDrop_->deleteLater();
    // The callbacks hold this guarded pointer, which turns null when the widget is destroyed, so a
    // late one does nothing.
    QPointer<LevelLanguageComponentWidget> self(this);
    auto* level = new LoomworkDropDown<int>(
        m.levelValueController.get(), {0, 1, 2, 3, 4, 5}, levelLabels,
        [self](const std::optional<int>& v) {
            // Queued so that the drop-down's own code has returned before the choice is handled:
            // handling it updates the app state, which may lead to a rebuild() that replaces this
            // very drop-down.
            if (self)
                QMetaObject::invokeMethod(
                    self,
                    [self, v] {
                        if (self) self->onLevelChosen(v);
                    },
                    Qt::QueuedConnection);
        },
        look(loc.getText(QStringLiteral("02cn8n79")), 140), this);
    level->setObjectName(QStringLiteral("levelDropDown"));
    level->setFixedSize(140, 40);
    // The shown texts are themselves the values of this drop-down, so onLanguageChosen() receives
    // a text where onLevelChosen() receives an index.
    const QStringList languages{loc.getText(QStringLiteral("tg2t1gmt")), loc.getText(QStringLiteral("o74pp4ig"))};
    auto* language = new LoomworkDropDown<QString>(
        m.languageValueController.get(), languages, std::nullopt,
        [self](const std::optional<QString>& v) {
            if (!self) return;
            QMetaObject::invokeMethod(
                self,
                [self, v] {
                    // The inner lambda captures nothing on purpose: parameters are copied into the
                    // coroutine's frame, while captures would vanish with the temporary lambda
                    // once the coroutine suspends.
                    if (self)
                        [](QPointer<LevelLanguageComponentWidget> s,
                           std::optional<QString> value) -> QCoro::Task<void> {
                            if (s) co_await s->onLanguageChosen(value);
                        }(self, v);
                },
                Qt::QueuedConnection);
        },
        look(loc.getText(QStringLiteral("binehxvx")), 120), this);
    language->setObjectName(QStringLiteral("languageDropDown"));
    language->setFixedSize(120, 40);
    // Title, level, 5 px, language: the row is only as wide as its content.
    while (row->count() > 2) delete row->takeAt(2);
    row->addWidget(level);
    row->addSpacing(5);
    row->addWidget(language);
    levelDrop_ = level;
    languageDrop_ = language;
}

void LevelLanguageComponentWidget::afterUpdate() {
    if (_model) _model->onUpdate();
}

void LevelLanguageComponentWidget::onLevelChosen(std::optional<int> levelIndex) {
    // The range is checked before the cast: 5 still becomes a level, while 6, -1 or an empty
    // choice gives none.
    _model->levelValue = (levelIndex && *levelIndex >= 0 && *levelIndex <= 5)
                             ? std::optional<StudentLevel>(static_cast<StudentLevel>(*levelIndex))
                             : std::nullopt;
    update();
    afterUpdate();
    // Without a level only the model is cleared; the app state keeps the student level it had.
    if (!_model->levelValue) return;
    appState_.setStudent(_model->levelValue);
    appState_.update();
}

QCoro::Task<void> LevelLanguageComponentWidget::onLanguageChosen(std::optional<QString> language) {
    QPointer<LevelLanguageComponentWidget> self(this);
    _model->languageValue = language;
    update();
    afterUpdate();
    appState_.setLanguage(language.value_or(QString()));
    // Only the exact text "English" selects en; any other language selects zh_Hans.
    const bool english = appState_.language() == QStringLiteral("English");
    setAppLanguage(this, english ? QStringLiteral("en") : QStringLiteral("zh_Hans"));
    // The app language is already switched when this action runs, and the app state's update()
    // waits until it has finished.
    if (onLanguageChanged_) co_await onLanguageChanged_();
    appState_.update();
}

}  // namespace quillon

#include "moc_level_language_component_widget.cpp"
