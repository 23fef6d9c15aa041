#pragma once
// A solo game's page: it hosts one game control at the window's size with
// the fixed arguments of solo play, in one of six frames (GamePageFrame, game_descriptor.h).
// The page makes its empty model when it starts and rebuilds once after its
// first frame; a rebuild re-reads whether the page can be popped (the back
// buttons exist only then) and hands the control the page's current size.
// The control runs the whole game, its own exit and its own reward, on a
// time of the page's own that stands still while the exit question is open;
// the page's back arrow leaves the way the system's back action does.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/registry/game_descriptor.h"
#include "app/pages/card/game/game_page/game_back_button.h"
#include "app/pages/card/game/game_page/zi_game_page_shell.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace quillon {

class LoomworkModelBase;

class GamePage : public PageFrame {
    Q_OBJECT
public:
    using ControlBuilder = std::function<QWidget*(QWidget* parent, const GameControlArgs& args, const GameContext&)>;

    struct Spec {
        QString pageName;  // "BirdGameWidget"
        QString hubKey;    // "bird"
        GamePageFrame frame = GamePageFrame::plain;
        GameBackAction back = GameBackAction::pop;
        GameControlArgs args;  // the size is filled in by the page
        ControlBuilder build;
    };

    GamePage(Spec spec, const GameContext& game, QWidget* parent = nullptr);
    ~GamePage() override;

    const Spec& spec() const { return spec_; }
    QWidget* control() const { return control_; }
    GameBackButton* backButton() const { return back_; }
    ZiGamePageShell* shell() const { return shell_; }
    LoomworkModelBase* model() const { return _model.get(); }
    int buildCount() const { return builds_; }
    // The background the frame paints.
    QColor background() const;

    void rebuild();
    // The pinyin builder's back button: leaves only after the pupil confirms the exit question.
    QCoro::Task<void> confirmExit();

protected:
    // Called at the end of a page's constructor with its model (none for reading comprehension).
    void start(std::shared_ptr<LoomworkModelBase> model);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onBack();
    void layoutChildren();

    Spec spec_;
    GameContext game_;
    std::shared_ptr<LoomworkModelBase> _model;
    QPointer<QWidget> control_;
    QPointer<ZiGamePageShell> shell_;
    QPointer<GameBackButton> back_;
    int builds_ = 0;
};

}  // namespace quillon
