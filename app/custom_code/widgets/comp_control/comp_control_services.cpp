/*
 * Fills in whatever a set of composition services leaves empty, working on a copy so the caller's
 * own set stays as it was. Callables that are already set pass through untouched, and the others
 * get defaults that go to the app's dialogs, report builder, locale and screen. The app state has
 * no default, because the level lookup is built from it at the end.
 */
#include "app/custom_code/widgets/comp_control/comp_control_services.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "app/loomwork/controls/discard_question_box.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/app_root_control.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/widget_util/download_file.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillon {

CompControlServices CompControlServices::withDefaults() const {
    CompControlServices s = *this;
    if (!s.consent) s.consent = [](QWidget* context) { return ensureAiConsent(context); };
    // A composition is read from a recording, photos of the page or a PDF document.
    if (!s.pickFiles) s.pickFiles = [] { return selectFiles(audioFileExtensions() + pictureFileExtensions() + pdfFileExtensions(), true); };
    if (!s.createReport) {
        // The builder itself is synchronous; the coroutine only gives it the task type the member
        // expects. The list arrives by value, so it lives in the coroutine's frame.
        s.createReport = [](QList<StudentResultStruct> results) -> QCoro::Task<std::optional<LWUploadedFile>> {
            co_return createExcelReport(results);
        };
    }
    if (!s.saveFile) s.saveFile = [](QString name, LWUploadedFile file) { return downloadFile(name, file); };
    if (!s.languageCode) s.languageCode = [] { return LWLocalizations::current().languageCode(); };
    if (!s.setLanguage) s.setLanguage = [](QWidget* context, const QString& code) { setAppLanguage(context, code); };
    if (!s.notify) {
        s.notify = [](QWidget* context, const QString& message, const QColor& background) {
            // Without a message bar host around the widget the message is dropped. Otherwise the
            // bar on show is taken down first, so the new message replaces it.
            if (auto* host = MessageBarHost::maybeOf(context)) {
                host->hideCurrentMessageBar();
                host->showMessageBar(message, background);
            }
        };
    }
    if (!s.confirmDiscard) s.confirmDiscard = [](QWidget* context, DiscardQuestion q) { return askToDiscard(context, std::move(q)); };
    if (!s.screenShortSide) {
        s.screenShortSide = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // With no screen the answer is 0, which is under 600 and so leads to the flip card
            // layout.
            if (!screen) return 0;
            const QSize size = screen->size();
            return std::min(size.width(), size.height());
        };
    }
    Q_ASSERT(s.appState);
    if (!s.ai.studentLevel) s.ai.studentLevel = AiActionsEnvironment::levelOf(*s.appState);
    return s;
}

}  // namespace quillon
