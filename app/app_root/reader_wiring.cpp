// Start-up's wiring of the e-book reader: the book page ("/book") hosts a
// ReadBookControl that follows the app state's selection and reads the
// process's content packs and word database.

#include "app/app_root/reader_wiring.h"

#include "app/app_state/app_state_grade_store.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/components/mascot/program_mascot_view.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/actions/reader/reader_word_lookup.h"
#include "app/custom_code/widgets/read_book_control/read_book_control.h"
#include "app/pages/shells/page_shells.h"

namespace quillon {

// The context holds the manager, app state and mascot service by plain pointer, so they must live
// as long as the control. The word lookup is different: each call makes one, and the shared
// pointer keeps it alive.
QWidget* makeReaderControl(std::function<void()> onBack, QWidget* parent) {
    // Static because the context keeps only its address, which must stay valid after this function
    // returns.
    static AppStateGradeStore packStates([]() -> LWAppState& { return LWAppState::instance(); });
    ReadBookContext context;
    context.content = &BookContentManager::instance();
    context.words = std::make_shared<DatabaseWordLookup>(SQLiteManager::instance());
    context.packStates = &packStates;
    context.appState = &LWAppState::instance();
    // Runs when the reader asks, so it gives the selection of that moment and not the one at
    // construction. The fields are filled by position: syllabus, book, lesson, level.
    context.selection = [] {
        const LWAppState& s = LWAppState::instance();
        return ReaderSelection{s.selectedSyllabus(), s.selectedBookName(), s.selectedLesson(), s.selectedLevel()};
    };
    context.mascot = &MascotBuddyService::instance();
    context.mascotView = programMascotBuddyEnvironment();
    return new ReadBookControl(std::move(context), std::move(onBack), parent);
}

void installReaderScreen() {
    setShellControl(QStringLiteral("BookWidget"), [](QWidget* parent, QSize size, std::function<void()> onBack) {
        QWidget* control = makeReaderControl(std::move(onBack), parent);
        // Sized before it is handed back, so the shell receives a control that already has the
        // page's size.
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
