// The three pickers of the settings screen: background, reading voice and test level.
#include "app/pages/settings/setting_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/settings/picker_line.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Colours shared by the lines of all three pickers, with a fixed grey for idle icons. Callers add
// an icon, an emoji or the card form to their own copy.
PickerLine::Look lineLook(const LoomworkTheme& theme) {
    PickerLine::Look look;
    look.accent = theme.primary();
    look.text = theme.primaryText();
    look.secondaryText = theme.secondaryText();
    look.border = theme.alternate();
    look.markedIcon = theme.primary();
    look.idleIcon = QColor(0x9E, 0x9E, 0x9E);
    return look;
}

// Plain text format keeps markup characters in the text from being read as rich text.
QLabel* title(const QString& text, int px, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The pickers lie over the whole window above a dimming barrier: a tap on
// the barrier (outside the picker) or Escape closes it and changes nothing.
// The voice sheet rises from the bottom of the window, rounded at the top with
// a short grab bar; the other two are centred, rounded cards. They draw
// themselves in the theme's colours.
class PickerPopup : public QDialog {
public:
    enum class Place { centre, bottom };
    // The parent is the window that holds context, not context itself, so the popup can cover the
    // whole window and may outlive the screen that opened it. Without a context there is no
    // parent, and place() does nothing.
    PickerPopup(QWidget* context, Place place, const LoomworkTheme& theme, QColor background)
        : QDialog(context ? context->window() : nullptr), place_(place), background_(background) {
        setWindowFlags(Qt::Widget);  // a layer inside the window, not a window of its own
        grabBar_ = theme.secondaryText();
        grabBar_.setAlphaF(0.4);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, background);
        pal.setColor(QPalette::WindowText, theme.primaryText());
        pal.setColor(QPalette::Button, theme.secondaryBackground());
        pal.setColor(QPalette::ButtonText, theme.primary());
        setPalette(pal);
        panel_ = new QWidget(this);
        panel_->setObjectName(QStringLiteral("pickerPanel"));
        // A child does not follow its parent's size by itself, so the popup watches the window's
        // resize events and lays itself out again.
        if (parentWidget()) parentWidget()->installEventFilter(this);
    }

    QWidget* panel() const { return panel_; }

    void place() {
        QWidget* window = parentWidget();
        if (!window) return;
        setGeometry(window->rect());
        raise();
        const QSize hint = panel_->sizeHint();
        if (place_ == Place::bottom) {
            // The sheet spans the full width on the bottom edge. A hint of 400 in a window 600
            // high puts its top at 200; a taller hint than the window is cut so that the top stays
            // in view.
            const int h = qMin(hint.height(), height());
            panel_->setGeometry(0, height() - h, width(), h);
            return;
        }
        // At least 360 wide, but 24 px clear of the window at each side. A hint of 300 gives 360
        // at x 220 in an 800 px window, and 272 at x 24 in a 320 px one. The qMax with 1 keeps the
        // size positive in a tiny window.
        const int w = qMin(qMax(hint.width(), 360), qMax(1, width() - 48));
        const int h = qMin(hint.height(), qMax(1, height() - 48));
        panel_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }

    // open() returns at once, so the picker functions end while the popup is still up and the
    // choice arrives through the lines' signals. Focus moves here so that Escape reaches QDialog,
    // which rejects.
    void showOver() {
        place();
        open();
        setFocus();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        return QDialog::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!panel_->geometry().contains(event->position().toPoint())) reject();
        // Accepting the press keeps it from passing on to the parent window underneath.
        event->accept();
    }
    // The panel paints no background of its own, so the shape drawn here at its geometry shows
    // behind its contents.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 138));  // the barrier
        QPainterPath shape;
        const QRectF r = panel_->geometry();
        if (place_ == Place::bottom) {
            // The shape reaches 20 px below the panel, as far as the corner radius, and the clip
            // cuts that part off: with a panel ending at 600, the lower corners curve between 600
            // and 620, out of sight.
            shape.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);  // rounded at the top only
            p.setClipRect(r);
            p.fillPath(shape, background_);
            p.setPen(Qt::NoPen);
            p.setBrush(grabBar_);
            p.drawRoundedRect(QRectF(r.center().x() - 20, r.top() + 10, 40, 4), 2, 2);
            return;
        }
        shape.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(shape, background_);
    }

private:
    Place place_;
    QColor background_;
    QColor grabBar_;
    QWidget* panel_;
};

}  // namespace

void SettingControl::showBackgroundModeSelector() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* dialog = new PickerPopup(this, PickerPopup::Place::centre, theme, theme.secondaryBackground());
    dialog->setObjectName(QStringLiteral("backgroundSelector"));
    // Nothing waits for the popup's result or deletes it later, so closing it has to free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr2("Select Background", "选择背景"));
    auto* v = new QVBoxLayout(dialog->panel());
    v->setContentsMargins(20, 20, 20, 20);
    v->addWidget(title(tr2("Select Background", "选择背景"), 18, dialog));
    const int current = static_cast<int>(services_.appState.backgroundMode());
    struct Mode {
        const char* icon;
        const char* names[4];
    };
    // A mode's position here is its number: it is compared with the app state's value to mark the
    // current line and handed to chooseBackground(), so reordering the entries would change what a
    // line selects.
    const Mode modes[3] = {{"gradient", {"Gradient", "渐变色", "Colorful gradient background", "彩色渐变背景"}},
                           {"image", {"Cartoon", "卡通", "Fun cartoon patterns", "趣味卡通图案"}},
                           {"format_color_fill", {"Plain", "纯色", "Simple solid color", "简单纯色"}}};
    for (int i = 0; i < 3; ++i) {
        PickerLine::Look look = lineLook(theme);
        look.icon = MaterialIcons::icon(QString::fromLatin1(modes[i].icon));
        auto* b = new PickerLine(look, tr2(modes[i].names[0], modes[i].names[1]),
                                 tr2(modes[i].names[2], modes[i].names[3]), i == current, dialog);
        b->setObjectName(QStringLiteral("background%1").arg(i));
        QPointer<SettingControl> self(this);
        // With dialog as context the connection ends with the popup, so the raw pointer is valid
        // when this runs. The screen is not the popup's parent and may be gone, hence the guarded
        // self.
        connect(b, &QPushButton::clicked, dialog, [self, dialog, i] {
            if (self) self->chooseBackground(i);
            dialog->accept();
        });
        v->addWidget(b);
    }
    dialog->showOver();
}

void SettingControl::showTtsVoicePicker() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* sheet = new PickerPopup(this, PickerPopup::Place::bottom, theme, theme.primaryBackground());
    sheet->setObjectName(QStringLiteral("voiceSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(sheet->panel());
    v->setContentsMargins(20, 28, 20, 20);
    v->setSpacing(10);
    QLabel* heading = title(tr2("Chinese Reading Voice", "中文朗读声音"), 18, sheet);
    heading->setStyleSheet(QStringLiteral("color:%1;").arg(theme.primaryText().name()));
    v->addWidget(heading);
    auto* line =
        new QLabel(tr2("Used when the mascot reads example sentences aloud.", "吉祥物朗读例句时使用的声音。"), sheet);
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(theme.secondaryText().name()));
    v->addWidget(line);
    // Columns: the code for chooseVoice(), emoji, English name, Chinese name, description. The
    // description does not go through tr2(), so it stays the same in either language.
    const char* voices[3][5] = {
        {"zh-CN", "🇨🇳", "Mandarin", "普通话", "Standard Mandarin — best for Singapore textbooks"},
        {"zh-HK", "🇭🇰", "Cantonese", "粤语", "Cantonese — for Cantonese speakers"},
        {"device", "📱", "Device Default", "设备默认", "Use whatever voice is default on this device"}};
    QList<PickerLine*> cards;
    for (auto& voice : voices) {
        const QString code = QString::fromLatin1(voice[0]);
        PickerLine::Look look = lineLook(theme);
        look.card = true;
        look.emoji = QString::fromUtf8(voice[1]);
        auto* b =
            new PickerLine(look, tr2(voice[2], voice[3]), QString::fromUtf8(voice[4]), code == voiceCode(), sheet);
        b->setObjectName(QStringLiteral("voice_") + code);
        cards << b;
        QPointer<SettingControl> self(this);
        QPointer<QDialog> guard(sheet);
        connect(b, &QPushButton::clicked, sheet, [self, guard, code, b, cards]() {
            for (PickerLine* c : cards) c->setMarked(c == b);
            // The guards are parameters, not captures: a coroutine keeps its parameters in its own
            // frame, while this temporary lambda is gone once the click handler returns. The sheet
            // closes only after chooseVoice() has finished, and g is tested then because the sheet
            // may have been dismissed meanwhile.
            [](QPointer<SettingControl> s, QPointer<QDialog> g, QString c) -> QCoro::Task<void> {
                if (s) co_await s->chooseVoice(c);
                if (g) g->accept();
            }(self, guard, code);
        });
        v->addWidget(b);
    }
    sheet->showOver();
}

void SettingControl::showLevelOverridePicker() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* dialog = new PickerPopup(this, PickerPopup::Place::centre, theme, theme.secondaryBackground());
    dialog->setObjectName(QStringLiteral("levelPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr2("Set Test Level", "测试等级"));
    auto* v = new QVBoxLayout(dialog->panel());
    v->setContentsMargins(20, 20, 20, 20);
    v->addWidget(title(tr2("Set Test Level", "测试等级"), 18, dialog));
    const std::optional<int> current = currentLevelOverride();
    QPointer<SettingControl> self(this);
    auto choose = [self, dialog, progress = services_.progress](std::optional<int> level) {
        // The service outlives the screen; the choice holds even if the screen went meanwhile.
        if (progress) progress->setDevLevelOverride(level);
        dialog->accept();
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) self->rebuild();
                },
                Qt::QueuedConnection);
    };
    PickerLine::Look offLook = lineLook(theme);
    offLook.icon = MaterialIcons::icon(QStringLiteral("close"));
    offLook.markedIcon = offLook.idleIcon;  // the close icon stays grey
    // The lines scroll when the window is too short for all of them.
    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* listHost = new QWidget;
    auto* list = new QVBoxLayout(listHost);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    auto* off = new PickerLine(offLook, tr2("Disable Override", "禁用覆盖"), QString(), !current, listHost);
    off->setObjectName(QStringLiteral("levelOff"));
    connect(off, &QPushButton::clicked, dialog, [choose] { choose(std::nullopt); });
    list->addWidget(off);
    const QList<LevelTier> tiers = offeredLevelTiers();
    for (int i = 0; i < tiers.size(); ++i) {
        const LevelTier& t = tiers[i];
        // A tier of 4 to 6 reads "Lv 4 – 6"; an open-ended one from 7 reads "Lv 7+", since its
        // maxLevel is a marker and not a level to show.
        const QString range = t.maxLevel == LevelTier::kOpenEnded
                                  ? QStringLiteral("Lv %1+").arg(t.minLevel)
                                  : QStringLiteral("Lv %1 – %2").arg(t.minLevel).arg(t.maxLevel);
        // An override anywhere inside a tier marks it, so 5 marks a tier of 4 to 6. The -1 only
        // stands in for a missing override, and has_value() keeps it from marking a tier.
        const int at = current.value_or(-1);
        const bool marked = current.has_value() && t.contains(at);
        PickerLine::Look look = lineLook(theme);
        look.emoji = t.emoji;
        auto* b = new PickerLine(look, t.chineseName + QStringLiteral(" (") + t.englishName + QLatin1Char(')'), range,
                                 marked, listHost);
        b->setObjectName(QStringLiteral("tier%1").arg(i));
        // The override is a single level, so a tier is applied through its lowest: tapping a tier
        // of 4 to 6 sets 4, even if 5 was set before.
        const int first = t.minLevel;
        connect(b, &QPushButton::clicked, dialog, [choose, first] { choose(first); });
        list->addWidget(b);
    }
    scroll->setWidget(listHost);
    // This has to follow setWidget(), which turns the widget's background filling on and would
    // hide the panel's colour.
    listHost->setAutoFillBackground(false);
    // A list 150 px high asks for all of it; one of 500 px asks for at least 240 and can scroll.
    scroll->setMinimumHeight(qMin(listHost->sizeHint().height(), 240));
    scroll->setMinimumWidth(listHost->sizeHint().width());
    v->addWidget(scroll, 1);
    auto* cancel = new QPushButton(tr2("Cancel", "取消"), dialog);
    cancel->setObjectName(QStringLiteral("levelCancel"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addWidget(cancel, 0, Qt::AlignRight);
    dialog->showOver();
}

}  // namespace quillon
