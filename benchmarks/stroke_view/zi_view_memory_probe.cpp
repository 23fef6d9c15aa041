// Resident memory of the single-character view page holding a long text:
// the page is opened empty, then 4,000 characters of Chinese text (the
// shipped word database's characters, repeats and all, as a pasted passage
// would hold them) are searched, shown and scrolled through. The figure is
// the growth of the resident set over the empty page; the goal is under
// 40 MB.
//
// Usage: zi_view_memory_probe [characters]   (QT_QPA_PLATFORM=offscreen)

#include "app/backend/sqlite/asset_files.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/backend/sqlite/word_database_install.h"
#include "app/components/zi_board/zi_board_widget.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/pages/zi_view/zi_view_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace quillon;

namespace {

double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 4000;
    QTemporaryDir folder;
    SQLiteManager database(WordDatabaseLocations{
        folder.path(), QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db")});
    QCoro::waitFor(database.initialize());

    AssetFiles::setRoot(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets"));
    // A passage of common characters, repeated as a long lesson text repeats them.
    const QStringList passage = codePointsOf(QStringLiteral(
        "我们一起学习中文好朋友天地人上下山水火大小日月木林森口耳目手足左右前后春夏秋冬风雨雪花草树鸟鱼马牛羊"
        "猫狗家门学校老师同学爸爸妈妈哥哥姐姐弟弟妹妹爷爷奶奶吃饭喝水看书写字唱歌跳舞跑步走路开心快乐"));
    QString text;
    for (int i = 0; i < count; ++i) text += passage[i % passage.size()];

    ManualDelayScheduler clock;
    QWidget window;
    window.resize(1280, 800);
    auto* page = new ZiViewWidget({.database = &database, .board = {.views = {.scheduler = &clock}}}, &window);
    page->resize(window.size());
    window.show();
    settle();
    const double empty = residentMb();

    page->textField()->setText(text);
    QCoro::waitFor(page->search());
    settle();
    // Scroll through the whole board, as a pupil reading it would.
    auto* scroll = page->board()->findChild<QScrollArea*>();
    QScrollBar* bar = scroll ? scroll->verticalScrollBar() : nullptr;
    if (bar)
        for (int y = 0; y <= bar->maximum(); y += std::max(1, bar->pageStep())) {
            bar->setValue(y);
            settle();
        }
    const double full = residentMb();
    const double growth = full - empty;
    const double goal = 40.0;
    std::printf("records on the board: %lld, cards made now: %lld\n", qlonglong(page->board()->ziList().size()),
                qlonglong(page->board()->cards().size()));
    std::printf("resident: empty page %.1f MB, with %d characters %.1f MB\n", empty, count, full);
    std::printf("growth: %.1f MB (goal: under %.0f MB) %s\n", growth, goal, growth < goal ? "met" : "missed");
    return 0;
}
