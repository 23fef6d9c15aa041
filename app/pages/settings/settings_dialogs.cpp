// The three pickers of the settings screen: background, reading voice and test level.
#include "app/pages/settings/setting_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/settings/picker_line.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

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

QLabel* title(const QString& text, int px, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The voice sheet: rises from the bottom of the window, rounded at the top
// with a short grab bar.
class BottomSheet : public QDialog {
public:
    BottomSheet(QWidget* parent, QColor background, QColor grabBar)
        : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), background_(background), grabBar_(grabBar) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void placeAtBottom() {
        QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
        if (!window) return;
        adjustSize();
        const QRect frame = window->geometry();
        const int h = qMin(sizeHint().height(), frame.height());
        setGeometry(frame.left(), frame.bottom() + 1 - h, frame.width(), h);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF r = rect();
        shape.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);  // rounded at the top only
        p.fillPath(shape, background_);
        p.setPen(Qt::NoPen);
        p.setBrush(grabBar_);
        p.drawRoundedRect(QRectF(r.center().x() - 20, 10, 40, 4), 2, 2);
    }

private:
    QColor background_;
    QColor grabBar_;
};

}  // namespace

void SettingControl::showBackgroundModeSelector() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("backgroundSelector"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr2("Select Background", "选择背景"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(title(tr2("Select Background", "选择背景"), 18, dialog));
    const int current = static_cast<int>(LWAppState::instance().backgroundMode());
    struct Mode {
        const char* icon;
        const char* names[4];
    };
    const Mode modes[3] = {{"gradient", {"Gradient", "渐变色", "Colorful gradient background", "彩色渐变背景"}},
                           {"pets", {"Cartoon", "卡通", "Fun cartoon patterns", "趣味卡通图案"}},
                           {"crop_square", {"Plain", "纯色", "Simple solid color", "简单纯色"}}};
    for (int i = 0; i < 3; ++i) {
        PickerLine::Look look = lineLook(theme);
        look.icon = MaterialIcons::icon(QString::fromLatin1(modes[i].icon));
        auto* b = new PickerLine(look, tr2(modes[i].names[0], modes[i].names[1]), tr2(modes[i].names[2], modes[i].names[3]),
                                 i == current, dialog);
        b->setObjectName(QStringLiteral("background%1").arg(i));
        QPointer<SettingControl> self(this);
        connect(b, &QPushButton::clicked, dialog, [self, dialog, i] {
            if (self) self->chooseBackground(i);
            dialog->accept();
        });
        v->addWidget(b);
    }
    dialog->open();
}

void SettingControl::showTtsVoicePicker() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QColor grab = theme.secondaryText();
    grab.setAlphaF(0.4);
    auto* sheet = new BottomSheet(this, theme.primaryBackground(), grab);
    sheet->setObjectName(QStringLiteral("voiceSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(sheet);
    v->setContentsMargins(20, 28, 20, 20);
    v->setSpacing(10);
    QLabel* heading = title(tr2("Chinese Reading Voice", "中文朗读声音"), 18, sheet);
    heading->setStyleSheet(QStringLiteral("color:%1;").arg(theme.primaryText().name()));
    v->addWidget(heading);
    auto* line = new QLabel(tr2("Used when the mascot reads example sentences aloud.", "吉祥物朗读例句时使用的声音。"), sheet);
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(theme.secondaryText().name()));
    v->addWidget(line);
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
        auto* b = new PickerLine(look, tr2(voice[2], voice[3]), QString::fromUtf8(voice[4]), code == voiceCode(), sheet);
        b->setObjectName(QStringLiteral("voice_") + code);
        cards << b;
        QPointer<SettingControl> self(this);
        QPointer<QDialog> guard(sheet);
        connect(b, &QPushButton::clicked, sheet, [self, guard, code, b, cards]() {
            for (PickerLine* c : cards) c->setMarked(c == b);
            [](QPointer<SettingControl> s, QPointer<QDialog> g, QString c) -> QCoro::Task<void> {
                if (s) co_await s->chooseVoice(c);
                if (g) g->accept();
            }(self, guard, code);
        });
        v->addWidget(b);
    }
    sheet->setModal(true);
    sheet->placeAtBottom();
    sheet->open();
}

void SettingControl::showLevelOverridePicker() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("levelPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr2("Set Test Level", "测试等级"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(title(tr2("Set Test Level", "测试等级"), 18, dialog));
    const std::optional<int> current = currentLevelOverride();
    QPointer<SettingControl> self(this);
    auto choose = [self, dialog](std::optional<int> level) {
        applyLevelOverride(level);
        dialog->accept();
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
    };
    PickerLine::Look offLook = lineLook(theme);
    offLook.icon = MaterialIcons::icon(QStringLiteral("close"));
    offLook.markedIcon = offLook.idleIcon;  // the close icon stays grey
    auto* off = new PickerLine(offLook, tr2("Disable Override", "禁用覆盖"), QString(), !current, dialog);
    off->setObjectName(QStringLiteral("levelOff"));
    connect(off, &QPushButton::clicked, dialog, [choose] { choose(std::nullopt); });
    v->addWidget(off);
    const QList<LevelTierInfo> tiers = offeredLevelTiers();
    for (int i = 0; i < tiers.size(); ++i) {
        const LevelTierInfo& t = tiers[i];
        const QString range = t.lastLevel == 999 ? QStringLiteral("Lv %1+").arg(t.firstLevel)
                                                 : QStringLiteral("Lv %1 – %2").arg(t.firstLevel).arg(t.lastLevel);
        const int at = current.value_or(-1);
        const bool marked = current.has_value() && at >= t.firstLevel && at <= t.lastLevel;
        PickerLine::Look look = lineLook(theme);
        look.emoji = t.emoji;
        auto* b = new PickerLine(look, t.chineseName + QStringLiteral(" (") + t.englishName + QLatin1Char(')'), range,
                                 marked, dialog);
        b->setObjectName(QStringLiteral("tier%1").arg(i));
        const int first = t.firstLevel;
        connect(b, &QPushButton::clicked, dialog, [choose, first] { choose(first); });
        v->addWidget(b);
    }
    auto* cancel = new QPushButton(tr2("Cancel", "取消"), dialog);
    cancel->setObjectName(QStringLiteral("levelCancel"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addWidget(cancel);
    dialog->open();
}

}  // namespace quillon
