#pragma once
// The title, level and language row that generated oral and composition pages
// put in their app bars. A level choice is written to the app state at once
// ("lw_student") and announced; a language choice sets "lw_language", switches
// the app's locale, awaits the page's onLanguageChanged and then announces.

#include "app/loomwork/controls/drop_down_menu.h"  // completes the menu type the base header needs
#include "app/loomwork/controls/loomwork_drop_down_base.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillon {

class LWAppState;

class LevelLanguageComponentModel;

class LevelLanguageComponentWidget : public QWidget {
    Q_OBJECT
public:
    using AsyncAction = std::function<QCoro::Task<void>()>;
    // The chosen level and language are stored in `appState`.
    LevelLanguageComponentWidget(QString title, AsyncAction onLanguageChanged, LWAppState& appState,
                                 QWidget* parent = nullptr);
    ~LevelLanguageComponentWidget() override;

    static QStringList levelKeys();

    void onLevelChosen(std::optional<int> levelIndex);
    QCoro::Task<void> onLanguageChosen(std::optional<QString> language);

    LevelLanguageComponentModel* model() const { return _model.get(); }
    LoomworkDropDownBase* levelDropDown() const { return levelDrop_; }
    LoomworkDropDownBase* languageDropDown() const { return languageDrop_; }
    QString shownTitle() const;

private:
    void rebuild();
    void afterUpdate();
    QString title_;
    AsyncAction onLanguageChanged_;
    LWAppState& appState_;
    std::shared_ptr<LevelLanguageComponentModel> _model;
    QLabel* titleLabel_ = nullptr;
    QPointer<LoomworkDropDownBase> levelDrop_;
    QPointer<LoomworkDropDownBase> languageDrop_;
};

}  // namespace quillon
