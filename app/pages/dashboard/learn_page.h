#pragma once
// The Learn page of the learning-card home: the flash cards, the write pad,
// or both side by side, chosen by the mode switcher.
//
// In landscape (the page wider than tall) mode 0 shows the flash cards,
// mode 1 the write pad and mode 2 (Both) the flash cards in the left half
// and the write pad in the right half, with the mode switcher at the bottom
// left and, in Both mode, the pinyin and menu buttons at the top right. In
// portrait, mode 1 shows the write pad and the other modes the flash cards,
// with one round button at the bottom left switching between the two.
//
// The page's fields live in the home (LearnPageState), so they survive
// switching entries and orientations; each mode and orientation has its own
// embedded control, made when it is first shown and discarded when it is
// no longer shown. The write pad follows the flash cards' current
// character; in Both mode the pad's next and previous steps move the cards,
// and a tap on a one-character card loads that character into the pad.

#include "app/pages/dashboard/learning_home_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quillon {

class LWAppState;
class LearnRoundButton;

// The Learn page's fields in the home's state, and the handles of the
// controls it embeds.
struct LearnPageState {
    // 0 flash cards, 1 write pad, 2 both.
    int _learnMode = 0;
    // The character the write pad shows.
    std::optional<ZiDataStruct> _selectedZi;
    // The Both mode's tool menu is open.
    bool _showBothMenu = false;
    QPointer<QWidget> _bothFlipCardKey;
    QPointer<QWidget> _bothWritePadKey;
    QPointer<QWidget> _portraitFlipCardKey;
    QPointer<QWidget> _landscapeFlipCardKey;
};

class LearnPage : public QWidget {
    Q_OBJECT
public:
    // The flash cards record and export the stroke animation from the video button.
    static constexpr bool kVideoButtonShown = true;

    LearnPage(LearnPageState& state, const LearningHomeServices& services, const LWAppState& appState,
              QWidget* parent = nullptr);
    ~LearnPage() override;

    bool isLandscape() const { return width() > height(); }
    // Shows the fields as they stand: makes and drops embedded controls, and
    // reads the Both-mode controls' looks afresh.
    void rebuild();

    // The controls shown now (none when not shown).
    QWidget* flipCards() const;
    QWidget* writePad() const;
    QWidget* modeSwitcher() const { return switcher_; }
    LearnRoundButton* modeButton(int mode) const;
    LearnRoundButton* portraitSwitch() const { return portraitSwitch_; }
    QWidget* bothControls() const { return both_; }
    QWidget* bothMenu() const { return menu_; }
    // A Both-mode button by its name: "pinyin", "menu", "refresh", "favorites",
    // "ciZi", "flipAnimation", "video", "clear", "learningAnimation"; none when not shown.
    LearnRoundButton* bothButton(const QString& name) const;

    // The video button's action: nothing while a video action is in progress;
    // otherwise the menu closes and the recording or the export stops, or a recording starts.
    void tapVideo();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Slot { landscapeFlip, landscapePad, bothFlip, bothPad, portraitFlip, portraitPad };
    LearnFlipCardState* flipState(const QPointer<QWidget>& key) const;
    LearnWritePadState* padState(const QPointer<QWidget>& key) const;
    QWidget* makeSlot(Slot slot);
    void placeChildren();
    void buildOverlays();
    void refreshOverlays();
    void setMode(int mode);
    void onCharacterChanged(const ZiDataStruct& zi);
    void onCharacterTapped(const ZiDataStruct& zi);
    void tapPinyin();
    void closeMenuThen(const std::function<void()>& step);

    LearnPageState& state_;
    const LearningHomeServices& services_;
    const LWAppState& appState_;
    std::map<Slot, QPointer<QWidget>> shown_;
    bool rebuilding_ = false;
    bool rebuildAgain_ = false;
    QWidget* switcher_ = nullptr;
    LearnRoundButton* modeButtons_[3] = {nullptr, nullptr, nullptr};
    LearnRoundButton* portraitSwitch_ = nullptr;
    QWidget* both_ = nullptr;
    QWidget* menu_ = nullptr;
    std::map<QString, LearnRoundButton*> bothButtons_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
