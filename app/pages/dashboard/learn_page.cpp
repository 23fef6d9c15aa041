/*
 * Shows the flip cards, the write pad or both side by side, depending on the learn mode and the
 * orientation, with round buttons floating on top. What the user chose lives in a LearnPageState
 * that the page only refers to, and a change to it is followed by rebuild(). That call removes the
 * controls no longer wanted, makes the missing ones, hands the pads the current character, then
 * places everything and refreshes the buttons. The buttons are built once in the constructor; the
 * controls come and go, so actions look them up at the moment of the tap.
 */
#include "app/pages/dashboard/learn_page.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/dashboard/learn_round_button.h"
#include "app/pages/shells/page_shell.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {

constexpr int kSwitcherButton = 40;
constexpr int kSwitcherPad = 6;
constexpr int kPortraitSwitch = 48;
constexpr int kBothButton = 40;
constexpr int kMenuButton = 36;
constexpr int kMenuGap = 6;
constexpr int kMenuPad = 8;

QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}
// Adding 0.5 rounds to the nearest step: 0.85 gives 216.75 and so an alpha of 217.
QColor black(double a) { return QColor(0, 0, 0, int(255 * a + 0.5)); }

const QColor kOrange(255, 152, 0);
const QColor kAmber(255, 193, 7);
const QColor kLightGrey(189, 189, 189);
const QColor kPurple(156, 39, 176);
const QColor kGreen(76, 175, 80);
const QColor kBlue(33, 150, 243);
const QColor kRed(244, 67, 54);
const QColor kTeal(0, 150, 136);

// A rounded panel in one colour that the Learn page's buttons float on.
class FloatingPanel : public QWidget {
public:
    FloatingPanel(const QString& name, QColor fill, double radius, QWidget* parent)
        : QWidget(parent), fill_(fill), radius_(radius) {
        setObjectName(name);
    }
    // Thin lines between groups of buttons, at these heights.
    void setLines(QList<int> ys) {
        lines_ = std::move(ys);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is held to half the height, so a large value gives round ends: the mode
        // switcher is 52 px high and its radius of 40 becomes 26.
        const double r = std::min(radius_, height() / 2.0);
        path.addRoundedRect(QRectF(rect()), r, r);
        p.fillPath(path, fill_);
        for (const int y : lines_) p.fillRect(QRectF(width() / 2.0 - 13, y, 26, 1), QColor(255, 255, 255, 77));
    }

private:
    QColor fill_;
    double radius_;
    QList<int> lines_;
};

// The ci/zi switch waits for the deck's rebuild, then shows the page again if it is still there.
QCoro::Task<void> toggleCiZiThenRebuild(QPointer<LearnPage> page, QPointer<QWidget> deck, LearnFlipCardState* flip) {
    // Either widget may be destroyed while the switch is under way, so both come as guarded
    // pointers held by value in the coroutine. The bare flip pointer belongs to the same object as
    // deck and is used only right after this check, before the first wait.
    if (!deck) co_return;
    QCoro::Task<void> toggling = flip->toggleCiZiMode();
    co_await std::move(toggling);
    // The ciZi button's icon is read from the app state in refreshOverlays, so it has to be
    // refreshed once the switch is through.
    if (page) page->rebuild();
}

}  // namespace

LearnPage::LearnPage(LearnPageState& state, const LearningHomeServices& services, const LWAppState& appState,
                     QWidget* parent)
    : QWidget(parent), state_(state), services_(services), appState_(appState) {
    setObjectName(QStringLiteral("LearnPage"));
    // Must come before refreshOverlays, which uses the buttons without checking that they exist.
    buildOverlays();
    // The controls come once the page is shown at the size its host gives it.
    refreshOverlays();
}

LearnPage::~LearnPage() = default;

// The page knows its controls as plain widgets and finds their abilities by a cast across to the
// interface. The result is null when the widget is gone or doesn't implement it, so callers check
// before use.
LearnFlipCardState* LearnPage::flipState(const QPointer<QWidget>& key) const {
    return key ? dynamic_cast<LearnFlipCardState*>(key.data()) : nullptr;
}

LearnWritePadState* LearnPage::padState(const QPointer<QWidget>& key) const {
    return key ? dynamic_cast<LearnWritePadState*>(key.data()) : nullptr;
}

QWidget* LearnPage::flipCards() const {
    // At most one of these slots is shown after a rebuild, so the order doesn't decide between
    // live decks.
    for (const Slot s : {Slot::bothFlip, Slot::landscapeFlip, Slot::portraitFlip}) {
        const auto it = shown_.find(s);
        if (it != shown_.end() && it->second) return it->second;
    }
    return nullptr;
}

QWidget* LearnPage::writePad() const {
    for (const Slot s : {Slot::bothPad, Slot::landscapePad, Slot::portraitPad}) {
        const auto it = shown_.find(s);
        if (it != shown_.end() && it->second) return it->second;
    }
    return nullptr;
}

LearnRoundButton* LearnPage::modeButton(int mode) const {
    return (mode >= 0 && mode < 3) ? modeButtons_[mode] : nullptr;
}

LearnRoundButton* LearnPage::bothButton(const QString& name) const {
    const auto it = bothButtons_.find(name);
    // Asks whether the button would show if the page did, so one inside the closed menu counts as
    // absent even though it exists.
    if (it == bothButtons_.end() || !it->second->isVisibleTo(this)) return nullptr;
    return it->second;
}

// Makes the control for a slot as a child of the page, or a plain page when the service for it
// isn't provided. In Both mode the two controls are companions: a tap on a card loads the pad, and
// the pad's next and previous turn the cards.
QWidget* LearnPage::makeSlot(Slot slot) {
    const bool both = slot == Slot::bothFlip || slot == Slot::bothPad;
    // The callbacks are kept by the controls and may be called late, so they hold a guarded
    // pointer and do nothing once the page is gone.
    QPointer<LearnPage> self(this);
    if (slot == Slot::landscapeFlip || slot == Slot::bothFlip || slot == Slot::portraitFlip) {
        if (!services_.makeFlipCards) return plainControlPage(QStringLiteral("FlipCardControl"), this);
        LearnFlipCardOptions o;
        o.companion = both;
        o.onCharacterChanged = [self](const ZiDataStruct& zi) {
            if (self) self->onCharacterChanged(zi);
        };
        if (both)
            o.onCharacterTapped = [self](const ZiDataStruct& zi) {
                if (self) self->onCharacterTapped(zi);
            };
        return services_.makeFlipCards(std::move(o), this);
    }
    if (!services_.makeWritePad) return plainControlPage(QStringLiteral("WritePadControl"), this);
    LearnWritePadOptions o;
    o.companion = both;
    o.selectedZi = state_._selectedZi;
    if (both) {
        o.onNextCharacter = [self] {
            if (!self) return;
            // The deck is looked up on each call, since a later rebuild may have replaced the one
            // that was there when the pad was made.
            if (LearnFlipCardState* flip = self->flipState(self->state_._bothFlipCardKey)) flip->goToNextCard();
        };
        o.onPreviousCharacter = [self] {
            if (!self) return;
            if (LearnFlipCardState* flip = self->flipState(self->state_._bothFlipCardKey)) flip->goToPreviousCard();
        };
    }
    return services_.makeWritePad(std::move(o), this);
}

// Brings the shown controls in line with mode, orientation and visibility, and leaves a control
// alone when its slot is still wanted. Slots differ by orientation, so turning the window from
// landscape Both to portrait removes the deck and the pad and makes a new deck.
void LearnPage::rebuild() {
    // A control may report a character while it is being made: show it once this pass is done.
    if (rebuilding_) {
        // The nested call leaves shown_ untouched, so the pass that is walking through it can go
        // on. The flag makes that pass run once more with the new state.
        rebuildAgain_ = true;
        return;
    }
    rebuilding_ = true;
    do {
        rebuildAgain_ = false;
        std::vector<Slot> wanted;
        // A hidden page or one without a size wants no controls, so a rebuild at such a time
        // removes those it had. showEvent makes them again.
        if (isVisible() && width() > 0 && height() > 0) {
            const int mode = state_._learnMode;
            if (isLandscape()) {
                if (mode == 2) {
                    // The cards come first, so a character they report while being made is already
                    // in the state when the pad's options are filled in.
                    wanted = {Slot::bothFlip, Slot::bothPad};
                } else if (mode == 1) {
                    wanted = {Slot::landscapePad};
                } else {
                    wanted = {Slot::landscapeFlip};
                }
            } else {
                // Portrait has room for one control: mode 2 shows the cards there but stays
                // stored, so turning back to landscape brings both again.
                wanted = {mode == 1 ? Slot::portraitPad : Slot::portraitFlip};
            }
        }
        // Controls no longer shown go; the home's handles to them read "gone" at once.
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end() && it->second) {
                ++it;
                continue;
            }
            if (QWidget* w = it->second) {
                // Hidden right away, because deletion waits for the event loop and the old control
                // would otherwise stay on screen beside the new one.
                w->hide();
                // Later: the control may be the one whose callback brought us here.
                w->deleteLater();
            }
            it = shown_.erase(it);
        }
        // Finds the handle in the shared state for a slot. The landscape and portrait pads have
        // none there, hence the null and the check before it is written to.
        const auto keyOf = [this](Slot s) -> QPointer<QWidget>* {
            switch (s) {
            case Slot::bothFlip: return &state_._bothFlipCardKey;
            case Slot::bothPad: return &state_._bothWritePadKey;
            case Slot::landscapeFlip: return &state_._landscapeFlipCardKey;
            case Slot::portraitFlip: return &state_._portraitFlipCardKey;
            default: return nullptr;
            }
        };
        for (const Slot s : {Slot::bothFlip, Slot::bothPad, Slot::landscapeFlip, Slot::portraitFlip})
            if (!shown_.count(s)) *keyOf(s) = nullptr;
        for (const Slot s : wanted) {
            if (shown_.count(s)) continue;
            QWidget* w = makeSlot(s);
            shown_[s] = w;
            // The handle is set before the control is shown, so code that runs on showing already
            // finds it.
            if (QPointer<QWidget>* key = keyOf(s)) *key = w;
            w->show();
        }
        // The pads follow the cards' character.
        for (const auto& [slot, w] : shown_)
            if (LearnWritePadState* pad = padState(w)) pad->setSelectedZi(state_._selectedZi);
    } while (rebuildAgain_);
    rebuilding_ = false;
    placeChildren();
    refreshOverlays();
    update();
}

void LearnPage::paintEvent(QPaintEvent*) {
    // In landscape the write pad stands on the palette's secondary background.
    if (!isLandscape()) return;
    QPainter p(this);
    for (const Slot s : {Slot::bothPad, Slot::landscapePad}) {
        const auto it = shown_.find(s);
        if (it != shown_.end() && it->second) p.fillRect(it->second->geometry(), LoomworkTheme::of(this).secondaryBackground());
    }
}

void LearnPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds and doesn't just place the children again, because a new size may change the
    // orientation and with it the slots.
    if (isVisible()) rebuild();
}

void LearnPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();
}

// In Both mode the cards take the left half and the pad the rest, so an odd width loses no pixel:
// 801 is split into 400 and 401. Otherwise the one control fills the page and the buttons float
// over it.
void LearnPage::placeChildren() {
    const int w = width(), h = height();
    for (const auto& [slot, widget] : shown_) {
        if (!widget) continue;
        if (slot == Slot::bothFlip)
            widget->setGeometry(0, 0, w / 2, h);
        else if (slot == Slot::bothPad)
            widget->setGeometry(w / 2, 0, w - w / 2, h);
        else
            widget->setGeometry(0, 0, w, h);
    }
    // The mode switcher, 12 px from the left and bottom edges.
    switcher_->move(12, h - 12 - switcher_->height());
    portraitSwitch_->move(16, h - 16 - portraitSwitch_->height());
    // The Both-mode controls, 8 px from the top and right edges.
    both_->move(w - 8 - both_->width(), 8);
    // Directly below the two Both-mode buttons: 8 + 40 + 8 puts the menu's top at 56.
    menu_->move(w - 8 - menu_->width(), 8 + kBothButton + 8);
    // A control made during a rebuild is stacked above its older siblings, so the buttons have to
    // be lifted over it again each time.
    switcher_->raise();
    portraitSwitch_->raise();
    both_->raise();
    menu_->raise();
}

// Creates the buttons with their places and actions; icons, colours and visibility are left to
// refreshOverlays. Each panel is a child of the page and each button a child of its panel or of
// the page, so Qt deletes them together and the actions can hold a bare this.
void LearnPage::buildOverlays() {
    switcher_ = new FloatingPanel(QStringLiteral("learnModeSwitcher"), black(0.3), 40, this);
    static const char* tips[3] = {"Flip Card", "Write Pad", "Both"};
    for (int m = 0; m < 3; ++m) {
        auto* b = new LearnRoundButton(QStringLiteral("_learnMode%1").arg(m), kSwitcherButton, switcher_);
        b->setToolTip(QString::fromLatin1(tips[m]));
        b->move(kSwitcherPad + m * (kSwitcherButton + kSwitcherPad), kSwitcherPad);
        b->setAction([this, m] { setMode(m); });
        modeButtons_[m] = b;
    }
    // Three buttons of 40 px with 6 px around and between them: 6 + 3 * 46 = 144 wide and 52 high.
    switcher_->resize(kSwitcherPad + 3 * (kSwitcherButton + kSwitcherPad), kSwitcherButton + 2 * kSwitcherPad);

    portraitSwitch_ = new LearnRoundButton(QStringLiteral("learnPortraitSwitch"), kPortraitSwitch, this);
    // Changes between cards and pad. From a stored Both mode, where portrait shows the cards, a
    // tap goes to the pad and the Both choice is replaced.
    portraitSwitch_->setAction([this] { setMode(state_._learnMode == 1 ? 0 : 1); });

    both_ = new QWidget(this);
    both_->setObjectName(QStringLiteral("learnBothControls"));
    both_->resize(2 * kBothButton + 8, kBothButton);
    auto* pinyin = new LearnRoundButton(QStringLiteral("pinyin"), kBothButton, both_);
    pinyin->move(0, 0);
    pinyin->setAction([this] { tapPinyin(); });
    auto* menuButton = new LearnRoundButton(QStringLiteral("menu"), kBothButton, both_);
    menuButton->move(kBothButton + 8, 0);
    menuButton->setAction([this] {
        state_._showBothMenu = !state_._showBothMenu;
        rebuild();
    });
    bothButtons_[QStringLiteral("pinyin")] = pinyin;
    bothButtons_[QStringLiteral("menu")] = menuButton;

    auto* menu = new FloatingPanel(QStringLiteral("learnBothMenu"), black(0.85), 20, this);
    menu_ = menu;
    // Top to bottom, with thin lines between the groups; the video button
    // stays out while it is hidden.
    const auto flip = [this] { return flipState(state_._bothFlipCardKey); };
    // Like flip above, this is run at the tap and not now: no control exists yet while the buttons
    // are being built.
    const auto pad = [this] { return padState(state_._bothWritePadKey); };
    struct Item {
        const char* name;
        std::function<void()> action;
        bool lineAfter;
    };
    std::vector<Item> items = {
        {"refresh", [this, flip] { closeMenuThen([flip] { if (auto* f = flip()) f->refreshCards(); }); }, false},
        {"favorites", [this, flip] { closeMenuThen([flip] { if (auto* f = flip()) f->toggleFavorites(); }); }, true},
        {"ciZi",
         [this, flip] {
             // Deck and interface are fetched before the menu closes, since that rebuilds the
             // page. An empty step just closes it; the switch itself starts afterwards because it
             // has to be waited for.
             LearnFlipCardState* f = flip();
             const QPointer<QWidget> deck = state_._bothFlipCardKey;
             closeMenuThen({});
             if (f) toggleCiZiThenRebuild(this, deck, f);
         },
         true},
        {"flipAnimation",
         [this, flip] { closeMenuThen([flip] { if (auto* f = flip()) f->toggleFlipAnimation(); }); }, !kVideoButtonShown},
    };
    // The line that ends this group follows the video button when there is one and flipAnimation
    // when there isn't, so exactly one line is drawn either way.
    if (kVideoButtonShown) items.push_back({"video", [this] { tapVideo(); }, true});
    items.push_back({"clear", [this, pad] { closeMenuThen([pad] { if (auto* p = pad()) p->clearStrokes(); }); }, false});
    items.push_back({"learningAnimation",
                     [this, pad] { closeMenuThen([pad] { if (auto* p = pad()) p->toggleLearningAnimation(); }); },
                     false});
    // y is the top of the next item. Without the video button the six buttons start at 8, 50, 99,
    // 148, 197 and 239, with lines at 92, 141 and 190.
    int y = kMenuPad;
    QList<int> lines;
    for (const Item& item : items) {
        auto* b = new LearnRoundButton(QString::fromLatin1(item.name), kMenuButton, menu);
        b->move(kMenuPad, y);
        b->setAction(item.action);
        bothButtons_[QString::fromLatin1(item.name)] = b;
        y += kMenuButton + kMenuGap;
        if (item.lineAfter) {
            lines << y;
            // The gap before the line was already added, so 1 px for the line and another gap
            // leave 6 px on both sides of it.
            y += 1 + kMenuGap;
        }
    }
    menu->setLines(lines);
    // The loop adds a gap after the last button too; it is taken off before the lower margin.
    // Without the video button that is 281 - 6 + 8 = 283.
    menu->resize(kMenuButton + 2 * kMenuPad, y - kMenuGap + kMenuPad);
}

// Sets the look and visibility of the buttons from the state and the live controls, and keeps
// nothing itself. It also runs from the constructor, when there are no controls yet.
void LearnPage::refreshOverlays() {
    const bool landscape = isLandscape();
    const int mode = state_._learnMode;
    const QColor primary = alpha(LoomworkTheme::of(this).primary(), 0.9);
    static const char* modeIcons[3] = {"style", "edit", "view_column"};
    for (int m = 0; m < 3; ++m)
        modeButtons_[m]->setLook(QString::fromLatin1(modeIcons[m]), Qt::white, m == mode ? primary : black(0.4), 22);
    switcher_->setVisible(landscape);
    const bool padShown = mode == 1;
    portraitSwitch_->setLook(padShown ? QStringLiteral("style") : QStringLiteral("edit"), Qt::white,
                             padShown ? primary : black(0.6), 24);
    portraitSwitch_->setVisible(!landscape);

    const bool both = landscape && mode == 2;
    both_->setVisible(both);
    // The open menu is remembered when Both mode is left, so it is open again on return.
    menu_->setVisible(both && state_._showBothMenu);
    // The buttons below are out of sight now. Entering Both mode goes through rebuild and so back
    // here, where they get their current look.
    if (!both) return;
    // Read afresh from the two controls: one not there counts as all false.
    LearnFlipCardState* flip = flipState(state_._bothFlipCardKey);
    LearnWritePadState* pad = padState(state_._bothWritePadKey);
    const bool pinyin = flip && flip->isPinyinVisible();
    bothButtons_[QStringLiteral("pinyin")]->setLook(pinyin ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                                   Qt::white, pinyin ? alpha(kBlue, 0.8) : black(0.5), 22);
    bothButtons_[QStringLiteral("menu")]->setLook(state_._showBothMenu ? QStringLiteral("close") : QStringLiteral("more_vert"),
                                                 Qt::white, black(0.5), 22);
    // Needs the name of a button that was built, as it uses the entry without checking. solid, by
    // contrast, skips a missing one, as the video button may be left out.
    const auto menuIcon = [this](const char* name, const QString& icon, QColor colour) {
        bothButtons_[QString::fromLatin1(name)]->setLook(icon, colour, alpha(colour, 0.15), 22);
    };
    const auto solid = [this](const char* name, const QString& icon, QColor colour) {
        if (const auto it = bothButtons_.find(QString::fromLatin1(name)); it != bothButtons_.end())
            it->second->setLook(icon, Qt::white, alpha(colour, 0.9), 22);
    };
    menuIcon("refresh", QStringLiteral("refresh"), kOrange);
    const bool favourites = flip && flip->isFavoritesOnly();
    menuIcon("favorites", favourites ? QStringLiteral("star") : QStringLiteral("star_border"),
             favourites ? kAmber : kLightGrey);
    const bool words = appState_.isCiMode();
    menuIcon("ciZi", words ? QStringLiteral("group") : QStringLiteral("person"), words ? kPurple : kGreen);
    const bool flipPlaying = flip && flip->isPlayingFlipAnimation();
    solid("flipAnimation", flipPlaying ? QStringLiteral("stop") : QStringLiteral("play_arrow"), flipPlaying ? kRed : kBlue);
    const bool exporting = flip && flip->isExportingVideo();
    const bool recording = flip && flip->isRecordingVideo();
    // Recording wins over exporting, in the same order in which tapVideo decides what a tap
    // cancels.
    solid("video", recording ? QStringLiteral("stop_circle") : exporting ? QStringLiteral("hourglass_empty") : QStringLiteral("share"),
          recording ? kRed : exporting ? kOrange : kPurple);
    menuIcon("clear", QStringLiteral("clear"), kRed);
    const bool padPlaying = pad && pad->isPlayingLearningAnimation();
    solid("learningAnimation", padPlaying ? QStringLiteral("stop") : QStringLiteral("gesture"), padPlaying ? kRed : kTeal);
}

// The modes are 0 for the cards, 1 for the pad and 2 for both; rebuild treats another value like
// 0.
void LearnPage::setMode(int mode) {
    state_._learnMode = mode;
    rebuild();
}

void LearnPage::onCharacterChanged(const ZiDataStruct& zi) {
    state_._selectedZi = zi;
    rebuild();
}

// rebuild gives the new character to the pad as its selection; the pad is then also told to load
// it. It is looked up after the rebuild, which may have replaced it.
void LearnPage::onCharacterTapped(const ZiDataStruct& zi) {
    state_._selectedZi = zi;
    rebuild();
    if (LearnWritePadState* pad = padState(state_._bothWritePadKey)) pad->loadCharacterExternally(zi);
}

void LearnPage::tapPinyin() {
    LearnFlipCardState* flip = flipState(state_._bothFlipCardKey);
    // The order matters: toggle first, then read the result, so that the pad's guide gets the new
    // state and not the old one.
    if (flip) flip->togglePinyin();
    // The guide follows the cards' pinyin (hidden when it cannot be read).
    const bool visible = flip && flip->isPinyinVisible();
    if (LearnWritePadState* pad = padState(state_._bothWritePadKey)) pad->setGuideVisible(visible);
    rebuild();
}

// The step runs before the rebuild, so the icons are read from the controls after their change,
// for example the filled star once favourites are on.
void LearnPage::closeMenuThen(const std::function<void()>& step) {
    if (step) step();
    state_._showBothMenu = false;
    rebuild();
}

void LearnPage::tapVideo() {
    LearnFlipCardState* flip = flipState(state_._bothFlipCardKey);
    // While the deck is busy with an earlier video action a tap is ignored altogether, and the
    // menu stays open.
    if (flip && flip->isProcessingVideoAction()) return;
    // Both are read before the rebuild, so the tap acts on what the button showed. Even if the
    // rebuild drops the deck, flip stays usable in this call because removed controls are deleted
    // later.
    const bool recording = flip && flip->isRecordingVideo();
    const bool exporting = flip && flip->isExportingVideo();
    state_._showBothMenu = false;
    rebuild();
    // Without a deck the tap has closed the menu and does nothing more.
    if (!flip) return;
    if (recording)
        flip->cancelVideoRecording();
    else if (exporting)
        flip->cancelVideoExport();
    else
        flip->startRecording();
}

}  // namespace quillon

#include "moc_learn_page.cpp"
