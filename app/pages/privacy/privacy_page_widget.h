#pragma once
// The first screen of the app: the privacy statement in a rounded card with an
// Acknowledge button. The acknowledgement ("lw_isPrivacyAccepted") is the only
// thing it stores and it is the only writer of it. Once acknowledged, on this
// start or any later one, the page forwards to the home ("Dashboard") right
// after its first frame, replacing itself so that no pop comes back to it.
//
// In Chinese the button keeps a label of its own, so that it never shows a
// bare check mark.

#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QLabel;

namespace quillon {

class LWAppState;
namespace config {
class DeploymentSettings;
}

class LoomworkWebView;
class LWButtonWidget;
class PrivacyPageModel;

class PrivacyPageWidget : public PageFrame {
    Q_OBJECT
public:
    // Whether the statement was accepted is kept in `appState`; the maker's
    // contact address comes from `deployment`. Both outlive the page.
    PrivacyPageWidget(LWAppState& appState, const config::DeploymentSettings& deployment, QWidget* parent = nullptr);
    ~PrivacyPageWidget() override;

    // The maker's name shown in the header and put into the statement.
    static QString companyName();
    // The acknowledge label for a locale ("en" or "zh_Hans").
    static QString acknowledgeLabel(const QString& languageCode);
    // The header's title in the language: "Privacy Statement" / "隐私声明".
    static QString headerTitleFor(const QString& languageCode);

    LWButtonWidget* acknowledgeButton() const { return button_; }
    LoomworkWebView* statementView() const { return webView_; }
    QString statementHtml() const;
    QString headerTitle() const;
    // How many times the page forwarded to the home.
    int forwardCount() const { return forwards_; }

    // The Acknowledge action (the button runs it).
    QCoro::Task<void> acknowledge();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeStatement();
    void goHome();
    LWAppState& appState_;
    const config::DeploymentSettings& deployment_;
    std::shared_ptr<PrivacyPageModel> _model;
    QLabel* company_ = nullptr;
    QLabel* title_ = nullptr;
    LoomworkWebView* webView_ = nullptr;
    LWButtonWidget* button_ = nullptr;
    int forwards_ = 0;
};

}  // namespace quillon
