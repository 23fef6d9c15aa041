/*
 * Builds flash-card data from shipped characters and wires the state, services and manual time
 * that a flash-card control runs on. The constructor goes from folder to app state to services,
 * then fills env with plain pointers to them. The bench must therefore outlive any control opened
 * from it.
 */
#include "benchmarks/support/card_screen.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/assets.h"
#include "benchmarks/support/bench_window.h"
#include "benchmarks/support/shipped_data.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

namespace quillon::bench {

QList<ZiCardStruct> shippedWordCards(const QStringList& words) {
    QList<ZiCardStruct> cards;
    for (const QString& w : words) {
        QList<ZiDataStruct> chars = shippedCharacters(w);
        for (ZiDataStruct& z : chars) {
            z.setCi(w);
            // Every word gets the same fixed pinyin, whatever its characters, so it is filler and
            // not a reading to rely on.
            z.setCiPinyin(QStringLiteral("xue2 xiao4"));
        }
        cards << ZiCardStruct({.word = w, .ziData = chars});
    }
    return cards;
}

CardScreenBench::CardScreenBench(const QList<ZiCardStruct>& cards) {
    useShippedAssets();
    // The folder is set before the persisted state is initialized, so that preferences opened by
    // default land in the temporary folder.
    Preferences::setDefaultFolder(dir_.path());
    LWAppState::resetForTests();
    QCoro::waitFor(LWAppState::instance().initializePersistedState());
    LWAppState::instance().setZiCardList(cards);
    const QString folder = dir_.path();
    progress = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, clock);
    QCoro::waitFor(progress->load());
    favorites = std::make_unique<FavoritesService>(std::make_shared<FavoritesFileStorage>(folder + QStringLiteral("/f.json")));
    env.deck.appState = &LWAppState::instance();
    env.deck.favorites = favorites.get();
    env.deck.progress = progress.get();
    env.deck.delays = &delays;
    // Captures this, so env is tied to this object's address; copying the bench is deleted in the
    // class.
    env.deck.nowMs = [this] { return qint64(delays.nowMs()); };
    env.back.delays = &delays;
    env.back.card.views.scheduler = &delays;
    env.video.assetFile = [](const QString& asset) { return assetFilePath(asset); };
}

// The app state is a process-wide instance, so the cards set here are cleared before another bench
// starts.
CardScreenBench::~CardScreenBench() { LWAppState::resetForTests(); }

FlipCardControl* CardScreenBench::open(BenchWindow& window, FlipCardControlOptions options) {
    auto* control = new FlipCardControl(std::move(options), env);
    window.open(control);
    delays.advance(0);
    BenchWindow::settle();
    return control;
}

}  // namespace quillon::bench
