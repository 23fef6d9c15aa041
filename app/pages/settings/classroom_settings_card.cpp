/*
 * Lays out one row per entry with a status label below them, all in the constructor. The relay
 * flag decides both the status text and whether the rows can open anything, while the server flag
 * affects only the label. There is no setter for either flag, so a changed status needs a new
 * card.
 */
#include "app/pages/settings/classroom_settings_card.h"

#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/settings/shared_settings_item_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillon {

ClassroomSettingsCard::ClassroomSettingsCard(bool relaySetUp, bool serverActive, std::vector<Entry> entries,
                                             std::function<QString(const char*, const char*)> text, QWidget* parent)
    : QWidget(parent), relaySetUp_(relaySetUp) {
    setObjectName(QStringLiteral("classroomCard"));
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    QString status;
    // The relay is tested first: without one, the server flag has no say in the text.
    if (!relaySetUp)
        status = text("The classroom relay is not set up", "课堂中继服务器未设置");
    else if (serverActive)
        status = text("The classroom server is online", "课堂服务器在线");
    else
        status = text("The classroom server has not answered yet", "课堂服务器尚未响应");
    for (Entry& entry : entries) {
        auto* chevron = new LWIconView(MaterialIcons::icon(QStringLiteral("chevron_right"), theme.secondaryText(), 20));
        chevron->setFixedSize(20, 20);
        // The vector was passed by value, so the callback can be moved out of it. Without a relay
        // the row gets an empty function instead.
        std::function<void()> open = relaySetUp ? std::move(entry.open) : std::function<void()>();
        auto* row = new SharedSettingsItemRow(MaterialIcons::icon(entry.icon), entry.title, entry.subtitle, chevron,
                                              std::move(open), std::nullopt, this);
        v->addWidget(row);
    }
    status_ = new QLabel(status, this);
    status_->setObjectName(QStringLiteral("classroomStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    QFont f = status_->font();
    f.setPixelSize(12);
    status_->setFont(f);
    QPalette pal = status_->palette();
    // Green needs both flags, in step with the choice of text above.
    pal.setColor(QPalette::WindowText, relaySetUp && serverActive ? QColor(0x16, 0xA3, 0x4A) : theme.primaryText());
    status_->setPalette(pal);
    status_->setContentsMargins(4, 0, 4, 0);
    v->addWidget(status_);
}

QString ClassroomSettingsCard::statusText() const { return status_->text(); }

// The rows are looked up among the children on each call, so no separate list has to be kept in
// step.
QList<SharedSettingsItemRow*> ClassroomSettingsCard::rows() const { return findChildren<SharedSettingsItemRow*>(); }

}  // namespace quillon

#include "moc_classroom_settings_card.cpp"
