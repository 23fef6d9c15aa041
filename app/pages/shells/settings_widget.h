#pragma once
// The Settings page: the settings screen at the window's size and, when the
// page was opened over another one, a round back button 16 px from the top
// and right edges.

#include "app/pages/settings/settings_services.h"
#include "app/pages/shells/page_shell.h"

#include <QAbstractButton>

namespace quillon {

class SettingsWidget : public PageShell {
    Q_OBJECT
public:
    // The settings screen works with `services`.
    explicit SettingsWidget(const SettingsServices& services, QWidget* parent = nullptr);
    QAbstractButton* backButton() const { return backButton_; }

protected:
    void decorate(bool canPop) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QAbstractButton> backButton_;
};

}  // namespace quillon
