// The three pickers of the settings screen: background, reading voice and test level.
#include "app/pages/settings/setting_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {
QPushButton* line(const QString& text, bool marked, QWidget* parent) {
    auto* b = new QPushButton(text + (marked ? QStringLiteral("   ✓") : QString()), parent);
    b->setFlat(true);
    b->setProperty("marked", marked);
    b->setStyleSheet(QStringLiteral("text-align:left;padding:8px;"));
    return b;
}
}  // namespace

void SettingControl::showBackgroundModeSelector() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("backgroundSelector"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr2("Select Background", "选择背景"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(tr2("Select Background", "选择背景"), dialog));
    const int current = static_cast<int>(LWAppState::instance().backgroundMode());
    const char* names[3][4] = {{"Gradient", "渐变色", "Colorful gradient background", "彩色渐变背景"},
                               {"Cartoon", "卡通", "Fun cartoon patterns", "趣味卡通图案"},
                               {"Plain", "纯色", "Simple solid color", "简单纯色"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = line(tr2(names[i][0], names[i][1]) + QStringLiteral(" — ") + tr2(names[i][2], names[i][3]),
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
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("voiceSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(sheet);
    v->addWidget(new QLabel(tr2("Chinese Reading Voice", "中文朗读声音"), sheet));
    v->addWidget(new QLabel(tr2("Used when the mascot reads example sentences aloud.", "吉祥物朗读例句时使用的声音。"), sheet));
    const char* voices[3][5] = {
        {"zh-CN", "🇨🇳", "Mandarin", "普通话", "Standard Mandarin — best for Singapore textbooks"},
        {"zh-HK", "🇭🇰", "Cantonese", "粤语", "Cantonese — for Cantonese speakers"},
        {"device", "📱", "Device Default", "设备默认", "Use whatever voice is default on this device"}};
    for (auto& voice : voices) {
        const QString code = QString::fromLatin1(voice[0]);
        auto* b = line(QString::fromUtf8(voice[1]) + QLatin1Char(' ') + tr2(voice[2], voice[3]) + QLatin1Char('\n') +
                           QString::fromUtf8(voice[4]),
                       code == voiceCode(), sheet);
        b->setObjectName(QStringLiteral("voice_") + code);
        QPointer<SettingControl> self(this);
        QPointer<QDialog> guard(sheet);
        connect(b, &QPushButton::clicked, sheet, [self, guard, code]() {
            [](QPointer<SettingControl> s, QPointer<QDialog> g, QString c) -> QCoro::Task<void> {
                if (s) co_await s->chooseVoice(c);
                if (g) g->accept();
            }(self, guard, code);
        });
        v->addWidget(b);
    }
    sheet->open();
}

void SettingControl::showLevelOverridePicker() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("levelPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(tr2("Set Test Level", "测试等级"), dialog));
    const std::optional<int> current = hooks().devLevelOverride ? hooks().devLevelOverride() : std::nullopt;
    QPointer<SettingControl> self(this);
    auto choose = [self, dialog](std::optional<int> level) {
        if (hooks().setDevLevelOverride) hooks().setDevLevelOverride(level);
        dialog->accept();
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
    };
    auto* off = line(QStringLiteral("✕ ") + tr2("Disable Override", "禁用覆盖"), !current, dialog);
    off->setObjectName(QStringLiteral("levelOff"));
    connect(off, &QPushButton::clicked, dialog, [choose] { choose(std::nullopt); });
    v->addWidget(off);
    const QList<LevelTierInfo> tiers = hooks().levelTiers ? hooks().levelTiers() : QList<LevelTierInfo>{};
    for (int i = 0; i < tiers.size(); ++i) {
        const LevelTierInfo& t = tiers[i];
        const QString range = t.lastLevel == 999 ? QStringLiteral("Lv %1+").arg(t.firstLevel)
                                                 : QStringLiteral("Lv %1 – %2").arg(t.firstLevel).arg(t.lastLevel);
        const int at = current.value_or(-1);
        const bool marked = current.has_value() && at >= t.firstLevel && at <= t.lastLevel;
        auto* b = line(t.emoji + QLatin1Char(' ') + t.chineseName + QStringLiteral(" (") + t.englishName +
                           QStringLiteral(")\n") + range,
                       marked, dialog);
        b->setObjectName(QStringLiteral("tier%1").arg(i));
        const int first = t.firstLevel;
        connect(b, &QPushButton::clicked, dialog, [choose, first] { choose(first); });
        v->addWidget(b);
    }
    auto* cancel = new QPushButton(tr2("Cancel", "取消"), dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addWidget(cancel);
    dialog->open();
}

}  // namespace quillon
