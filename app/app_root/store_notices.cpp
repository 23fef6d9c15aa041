/*
 * Turns a damage report from the preferences store, or a start-up error, into a title, body and
 * button text in Chinese or English, and shows it. The text builders depend only on their
 * arguments; the two show functions log the text on one line before opening anything. Damage is
 * told in a layer over the running window, while a failed start gets a message box of its own.
 * Both delete themselves once closed, so a returned pointer must not be used after that.
 */
#include "app/app_root/store_notices.h"

#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/debug_log.h"
#include "app/loomwork/widget_util/layer_dialog.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

// An empty `copy` means the damaged file could not be copied; that case returns early because the
// later texts name the copy. Otherwise `valuesKept` picks the wording: 0 says that nothing could
// be read, 1 gives "(1 entry)" and 5 gives "(5 entries)".
StoreNoticeTexts damagedProgressTexts(const PreferencesDamage& damage, bool chinese) {
    StoreNoticeTexts t;
    t.button = chinese ? QStringLiteral("知道了") : QStringLiteral("OK");
    if (damage.copy.isEmpty()) {
        t.title = chinese ? QStringLiteral("无法读取学习进度") : QStringLiteral("Your progress could not be read");
        t.body = chinese ? QStringLiteral("保存学习进度的文件已损坏，而且无法复制：\n%1\n本软件不会改动这个文件，"
                                          "在它修复之前也不会保存新的进度。请把这件事告诉老师或家长。")
                               .arg(damage.file)
                         : QStringLiteral("The file that keeps your progress is damaged and could not be copied:\n%1\n"
                                          "Quillon leaves it as it is and saves no progress until it is mended. "
                                          "Please tell a teacher or a parent.")
                               .arg(damage.file);
        return t;
    }
    const bool someKept = damage.valuesKept > 0;
    t.title = chinese ? (someKept ? QStringLiteral("部分学习进度无法读取") : QStringLiteral("无法读取学习进度"))
                      : (someKept ? QStringLiteral("Some of your progress could not be read")
                                  : QStringLiteral("Your progress could not be read"));
    if (chinese) {
        t.body = someKept ? QStringLiteral("保存学习进度的文件已损坏。能读取的 %1 项内容都已保留，其余的无法读取。")
                                .arg(damage.valuesKept)
                          : QStringLiteral("保存学习进度的文件已损坏，里面的内容都无法读取，本次从头开始。");
        // The path goes into a string of its own after the count is filled in, so a percent sign
        // in it is never taken for a marker.
        t.body += QStringLiteral("\n损坏的文件已原样保存在：\n%1").arg(damage.copy);
    } else {
        // Each arg() fills the lowest marker left, so the count must come before the noun.
        t.body = someKept ? QStringLiteral("The file that keeps your progress was damaged. What could still be read "
                                           "is kept (%1 %2); the rest could not be read.")
                                .arg(damage.valuesKept)
                                .arg(damage.valuesKept == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                          : QStringLiteral("The file that keeps your progress was damaged and nothing in it could be "
                                           "read, so Quillon starts afresh.");
        t.body += QStringLiteral("\nA copy of the damaged file is kept at:\n%1").arg(damage.copy);
    }
    return t;
}

namespace {

// The notice of a start that cannot go on: its title and button, and a body.
StoreNoticeTexts cannotStartTexts(const QString& body, bool chinese) {
    StoreNoticeTexts t;
    t.button = chinese ? QStringLiteral("关闭") : QStringLiteral("Close");
    t.title = chinese ? QStringLiteral("Quillon 无法启动") : QStringLiteral("Quillon cannot start");
    t.body = body;
    return t;
}

}  // namespace

// Both texts put a full stop straight after `detail`, so it should come without one.
StoreNoticeTexts unusableStoreTexts(const QString& detail, bool chinese) {
    return cannotStartTexts(
        chinese ? QStringLiteral("保存学习进度的文件无法使用：\n%1。\n请让管理这台电脑的人修复后再启动。").arg(detail)
                : QStringLiteral("The file that keeps your progress cannot be used:\n%1.\nAsk whoever looks after "
                                 "this computer to mend it, then start Quillon again.")
                      .arg(detail),
        chinese);
}

StoreNoticeTexts startFailureTexts(const QString& detail, bool chinese) {
    return cannotStartTexts(
        chinese ? QStringLiteral("启动时出错：\n%1").arg(detail) : QStringLiteral("Start-up stopped:\n%1").arg(detail),
        chinese);
}

namespace {

// Stacks title, body and one button on the card that LayerDialog supplies. The button accepts the
// dialog, and the finished signal then frees it.
class StoreNoticeDialog : public LayerDialog {
public:
    StoreNoticeDialog(QWidget* context, const StoreNoticeTexts& texts, bool dark)
        : LayerDialog(context, dark ? QColor(0x1E, 0x2A, 0x3A) : QColor(Qt::white)) {
        setObjectName(QStringLiteral("damagedProgressNotice"));
        // Alpha 222 of 255 leaves the black about 87 per cent opaque.
        const QColor fg = dark ? Qt::white : QColor(0, 0, 0, 222);
        QWidget* box = card();
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(24, 22, 24, 16);
        v->setSpacing(12);
        QLabel* title = plainTextLabel(texts.title, 19, true, fg, box);
        title->setWordWrap(true);
        v->addWidget(title);
        QLabel* body = plainTextLabel(texts.body, 14, false, fg, box);
        body->setObjectName(QStringLiteral("damagedProgressText"));
        body->setWordWrap(true);
        // The path can be copied out and passed on.
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(body);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* ok = new QPushButton(texts.button, box);
        ok->setObjectName(QStringLiteral("damagedProgressOk"));
        ok->setDefault(true);
        ok->setStyleSheet(QStringLiteral("QPushButton{background:#E8734A;color:white;border:none;border-radius:8px;"
                                         "padding:8px 18px;font-weight:bold;font-size:14px;}"));
        actions->addWidget(ok);
        v->addLayout(actions);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        // The finished signal follows accept and reject alike, so the dialog is freed either way.
        // deleteLater waits for the event loop, so handlers still running can use the dialog.
        connect(this, &QDialog::finished, this, &QObject::deleteLater);
    }

protected:
    // Leaves 32 pixels of the layer free, up to a width of 480: a layer of 400 gives 368, one of
    // 1000 gives 480. The floor of 1 keeps the width positive for a layer of 32 or less.
    int cardWidth(int layerWidth) const override { return qMin(480, qMax(1, layerWidth - 32)); }
};

}  // namespace

// Null means that the store had no damage to tell, or that there was no root to show it over.
QDialog* tellAboutDamagedProgress(QWidget* root, Preferences& store) {
    const std::optional<PreferencesDamage> damage = store.takeDamageNotice();
    if (!damage || !root) return nullptr;
    // A language code that begins with "zh" gets the Chinese texts; the rest get the English ones.
    const bool chinese = LWLocalizations::current().languageCode().startsWith(QLatin1String("zh"));
    const StoreNoticeTexts texts = damagedProgressTexts(*damage, chinese);
    // replace() works in place, so it runs on a copy and the dialog's body keeps its line breaks.
    debugLog(QStringLiteral("Told the pupil: ") + texts.title + QStringLiteral(". ") +
             QString(texts.body).replace(u'\n', u' '));
    auto* dialog = new StoreNoticeDialog(root, texts, LoomworkTheme::isDarkAt(root));
    dialog->showOver();
    return dialog;
}

QDialog* showStartFailure(const StoreNoticeTexts& texts, std::function<void(int code)> exit) {
    debugLog(QStringLiteral("Start-up stopped: ") + texts.title + QStringLiteral(". ") +
             QString(texts.body).replace(u'\n', u' '));
    auto* box = new QMessageBox(QMessageBox::Critical, texts.title, texts.body, QMessageBox::Close);
    box->setObjectName(QStringLiteral("startFailure"));
    // The standard Close button is only relabelled, so it keeps its role of rejecting the box.
    box->button(QMessageBox::Close)->setText(texts.button);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's result is ignored, because however the box closes, the start has failed. An
    // empty `exit` is skipped, since calling an empty std::function throws.
    QObject::connect(box, &QDialog::finished, box, [exit = std::move(exit)](int) {
        if (exit) exit(1);
    });
    box->show();
    return box;
}

}  // namespace quillon
