#include "app/pages/privacy/privacy_page_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/privacy_statement.h"
#include "app/loomwork/html_view/loomwork_web_view.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/debug_log.h"
#include "app/pages/privacy/privacy_page_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillon {

namespace {
constexpr int kMargin = 16;
constexpr int kGap = 16;
constexpr QRgb kButtonColor = 0xFF4B39EF;

LWLocalizations localizationsAt(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}
}  // namespace

QString PrivacyPageWidget::companyName() { return QStringLiteral("Corvane International"); }

QString PrivacyPageWidget::acknowledgeLabel(const QString& languageCode) {
    const QString text = LWLocalizations(createLocale(languageCode)).getText(QStringLiteral("jzu8c7ht"));
    if (!text.isEmpty()) return text;
    // The generated table has no Chinese text for this key; a bare icon would not say what it does.
    return languageCode.startsWith(QLatin1String("zh")) ? QStringLiteral("我已知晓") : QStringLiteral("Acknowledge");
}

QString PrivacyPageWidget::headerTitleFor(const QString& languageCode) {
    const QString text = LWLocalizations(createLocale(languageCode)).getText(QStringLiteral("jux2iif0"));
    if (!text.trimmed().isEmpty()) return text;
    // The generated table has no Chinese text for this key; a blank title would say nothing.
    return languageCode.startsWith(QLatin1String("zh")) ? QStringLiteral("隐私声明")
                                                         : QStringLiteral("Privacy Statement");
}

PrivacyPageWidget::PrivacyPageWidget(LWAppState& appState, const config::DeploymentSettings& deployment,
                                     QWidget* parent)
    : PageFrame(parent), appState_(appState), deployment_(deployment) {
    setObjectName(QStringLiteral("PrivacyPageWidget"));
    _model = createModel<PrivacyPageModel>(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(kGap);
    auto* header = new QHBoxLayout;
    company_ = new QLabel(this);
    title_ = new QLabel(this);
    company_->setTextFormat(Qt::PlainText);
    title_->setTextFormat(Qt::PlainText);
    header->addWidget(company_);
    header->addStretch(1);
    header->addWidget(title_);
    outer->addLayout(header);

    webView_ = new LoomworkWebView(statementHtml(), 100, 100, this);
    // A pupil who acknowledged the statement sees this page for one frame on
    // the way home: its text is laid out only if the page stays (laying it out
    // is a quarter of a later start's work before the first frame).
    webView_->setHeld(appState_.isPrivacyAccepted());
    outer->addWidget(webView_, 1, Qt::AlignTop);

    LWButtonOptions options;
    options.height = 40;
    options.contentPadding = QMarginsF(16, 0, 16, 0);
    options.color = QColor::fromRgba(kButtonColor);
    options.borderRadius = LWCornerRadii::all(16);
    button_ = new LWButtonWidget(
        QString(), MaterialIcons::icon(QStringLiteral("check"), Qt::white, 15),
        [this]() -> QCoro::Task<void> { co_await acknowledge(); }, options, this);
    button_->setObjectName(QStringLiteral("acknowledgeButton"));
    outer->addWidget(button_, 0, Qt::AlignHCenter);

    rebuild();
    watchAppState(this, appState_, [this] { rebuild(); });

    // Already acknowledged: show one frame, then go home.
    afterFirstFrame(this, [this] {
        if (appState_.isPrivacyAccepted()) goHome();
    });
    afterFirstFrame(this, [this] { rebuild(); });
}

PrivacyPageWidget::~PrivacyPageWidget() {
    if (_model) _model->maybeDispose();
}

QString PrivacyPageWidget::statementHtml() const {
    const bool chinese = localizationsAt(this).languageCode().startsWith(QLatin1String("zh"));
    return getPrivacyStatementFunction(privacyStatementTemplate(chinese), appState_.softwareName(), deployment_);
}

QString PrivacyPageWidget::headerTitle() const { return title_->text(); }

void PrivacyPageWidget::rebuild() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const LWLocalizations loc = localizationsAt(this);

    TextStyle companyStyle = theme.titleMedium();
    companyStyle.fontWeight = 600;
    company_->setFont(companyStyle.toFont(font()));
    company_->setText(companyName());
    TextStyle titleStyle = theme.titleMedium();
    titleStyle.fontSize = 18;
    titleStyle.fontWeight = 600;
    title_->setFont(titleStyle.toFont(font()));
    title_->setText(headerTitleFor(loc.languageCode()));
    QPalette pal = company_->palette();
    pal.setColor(QPalette::WindowText, theme.primaryText());
    company_->setPalette(pal);
    title_->setPalette(pal);

    LWButtonOptions options = button_->options();
    TextStyle label = theme.titleSmall();
    label.fontWeight = 600;
    label.color = QColor(Qt::white);
    options.textStyle = label;
    button_->setOptions(options);
    button_->setButtonText(acknowledgeLabel(loc.languageCode()));
    // The statement follows a change of language as the title does, in the
    // room the new header leaves.
    if (webView_ && webView_->width() > 1) placeStatement();
    update();
}

void PrivacyPageWidget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    placeStatement();
}

void PrivacyPageWidget::placeStatement() {
    // The statement is as wide as the card's inside and 0.9 window heights tall,
    // kept inside the space between header and button.
    const int w = qMax(1, width() - 2 * kMargin);
    const int room = height() - 2 * kMargin - 2 * kGap -
                     qMax(company_->sizeHint().height(), title_->sizeHint().height()) - int(button_->options().height);
    const int h = qMax(1, qMin(int(height() * 0.9), room));
    webView_->configure(statementHtml(), w, h);
    // Its size follows the page's, never the other way round: a statement held
    // at the page's own height would keep the window from ever getting
    // smaller, and a taller header (another language) would push it larger.
    webView_->setMinimumSize(1, 1);
    webView_->setMaximumSize(w, h);
}

void PrivacyPageWidget::paintEvent(QPaintEvent* event) {
    PageFrame::paintEvent(event);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card: radius 16, a faint elevation-2 shadow under it.
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    paintRaisedCard(p, card, 16, theme.secondaryBackground(), QColor(0, 0, 0, 30), 1.5);
    // The statement's rounded box in the primary background colour.
    if (webView_) {
        QPainterPath box;
        box.addRoundedRect(QRectF(webView_->geometry()).adjusted(-1, -1, 1, 1), 8, 8);
        p.fillPath(box, theme.primaryBackground());
    }
}

QCoro::Task<void> PrivacyPageWidget::acknowledge() {
    QPointer<PrivacyPageWidget> self(this);
    appState_.setIsPrivacyAccepted(true);
    if (!self) co_return;
    rebuild();
    goHome();
}

void PrivacyPageWidget::goHome() {
    ++forwards_;
    LWRouter* router = nullptr;
    try {
        router = LWRouter::of(this);
    } catch (const std::logic_error&) {
        // Shown outside the router (a preview): there is no home to go to,
        // so the page stays and shows its statement.
        debugLog(QStringLiteral("PrivacyPageWidget: no router above the page"));
        webView_->setHeld(false);
        return;
    }
    router->goNamed(QStringLiteral("Dashboard"));
}

}  // namespace quillon

#include "moc_privacy_page_widget.cpp"
