/*
 * Holds the app's settings and selection in memory and mirrors part of them to the preferences
 * store. Until initializePersistedState has fetched the store, `prefs` is null and the setters
 * here change memory only. Changes of book, lesson, category, syllabus or ci mode end in
 * selectionChanged, and only when the value differs. The simple setters do not call announceChange
 * themselves; update() runs a change and then announces it.
 */
#include "app/app_state/lw_app_state.h"

#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/prefs/preferences_batch.h"
#include "app/loomwork/util/random_source.h"

#include <stdexcept>

namespace quillon {

namespace {

// Held by a pointer inside a function, so the state is made on first use and resetForTests can
// drop it.
std::unique_ptr<LWAppState>& slot() {
    static std::unique_ptr<LWAppState> s;
    return s;
}

// Lives apart from the LWAppState object, so replacing that object does not clear it;
// resetForTests does so separately.
struct CartoonStatics {
    std::optional<QString> current;
    int lastIndex = -1;  // before the first draw no index is excluded
    std::shared_ptr<RandomSource> random;
};

CartoonStatics& cartoon() {
    static CartoonStatics c;
    return c;
}

// Runs one loader; a failure leaves its field as it was.
template <class F>
void safeInit(F&& loader) {
    // Swallows whatever is thrown, so one bad entry does not keep the later fields from loading.
    try {
        loader();
    } catch (...) {}
}

}  // namespace

LWAppState& LWAppState::instance() {
    auto& s = slot();
    if (!s) s.reset(new LWAppState());
    return *s;
}

// References taken from instance() earlier dangle after this; the next call makes a new state, not
// yet loaded from the store.
void LWAppState::resetForTests() {
    slot().reset();
    cartoon() = CartoonStatics{};
}

QCoro::Task<void> LWAppState::initializePersistedState() {
    // Nothing below suspends, so once the store is there the fields load in one go, with no other
    // event loop work in between.
    prefs = co_await Preferences::getInstance();
    Preferences& p = *prefs;
    // An unknown name sets the engine to none, while an entry that cannot be read as text throws
    // and leaves the field as it was. The student loader below follows the same rule.
    safeInit([&] {
        if (p.containsKey(storageKey("ttsEngine"))) {
            const auto text = p.getString(storageKey("ttsEngine"));
            if (!text) throw std::runtime_error("lw_ttsEngine is not a text");
            ttsEngine_ = deserializeEnum<STTEngine>(*text);
        }
    });
    safeInit([&] {
        if (p.containsKey(storageKey("student"))) {
            const auto text = p.getString(storageKey("student"));
            if (!text) throw std::runtime_error("lw_student is not a text");
            student_ = deserializeEnum<StudentLevel>(*text);
        }
    });
    // An entry that gives no value leaves the field at its default.
    auto loadString = [&](const char* field, QString& into) {
        safeInit([&] {
            if (auto v = p.getString(storageKey(field))) into = *v;
        });
    };
    auto loadBool = [&](const char* field, bool& into) {
        safeInit([&] {
            if (auto v = p.getBool(storageKey(field))) into = *v;
        });
    };
    loadString("language", language_);
    loadString("selectedBookName", selectedBookName_);
    loadString("selectedLesson", selectedLesson_);
    loadString("selectedLevel", selectedLevel_);
    loadString("selectedSyllabus", selectedSyllabus_);
    loadBool("isPrivacyAccepted", isPrivacyAccepted_);
    loadString("currentVideoUrl", currentVideoUrl_);
    // The index is checked before the assignment: 0 to 2 name a mode, while -1 or 3 throws and the
    // mode stays as it was.
    safeInit([&] {
        if (p.containsKey(storageKey("backgroundMode"))) {
            const auto index = p.getInt(storageKey("backgroundMode"));
            if (!index || *index < 0 || *index >= enumValues<BackgroundMode>().size())
                throw std::out_of_range("lw_backgroundMode is not an index");
            backgroundMode_ = enumValues<BackgroundMode>().at(static_cast<qsizetype>(*index));
        }
    });
    loadBool("devGameAdjustModeEnabled", devGameAdjustModeEnabled_);
    loadBool("persistFlipCardFace", persistFlipCardFace_);
}

void LWAppState::storeString(const char* field, const QString& value) {
    if (prefs) prefs->setString(storageKey(field), value);
}

void LWAppState::storeBool(const char* field, bool value) {
    if (prefs) prefs->setBool(storageKey(field), value);
}

// None removes the entry, so the next load finds no key and does not touch the field.
void LWAppState::setStudent(std::optional<StudentLevel> v) {
    student_ = v;
    if (!prefs) return;
    if (v)
        prefs->setString(storageKey("student"), enumName(*v));
    else
        prefs->remove(storageKey("student"));
}

void LWAppState::setLanguage(const QString& v) {
    language_ = v;
    storeString("language", v);
}

// The comparison must come before the assignment, which would hide the difference.
// selectionChanged runs last, when the new value is in place. An unchanged value is still written
// to the store.
void LWAppState::setSelectedBookName(const QString& v) {
    const bool changed = v != selectedBookName_;
    selectedBookName_ = v;
    storeString("selectedBookName", v);
    if (changed) selectionChanged();
}

void LWAppState::setSelectedLesson(const QString& v) {
    const bool changed = v != selectedLesson_;
    selectedLesson_ = v;
    storeString("selectedLesson", v);
    if (changed) selectionChanged();
}

// Kept in memory only: neither the category nor the ci mode below is written to the store.
void LWAppState::setBookCategory(const QString& v) {
    const bool changed = v != bookCategory_;
    bookCategory_ = v;
    if (changed) selectionChanged();
}

void LWAppState::setIsCiMode(bool v) {
    const bool changed = v != isCiMode_;
    isCiMode_ = v;
    if (changed) selectionChanged();
}

// The level alone does not count as a change of selection, here or in setSelection.
void LWAppState::setSelectedLevel(const QString& v) {
    selectedLevel_ = v;
    storeString("selectedLevel", v);
}

// Sets book and lesson together so that selectionChanged runs once, with both in place. Two
// separate setters would run it in between, with the new book and the old lesson. Without a
// `level` the present one stays, in memory and in the store.
void LWAppState::setSelection(const QString& bookName, const QString& lesson, const std::optional<QString>& level) {
    const bool changed = bookName != selectedBookName_ || lesson != selectedLesson_;
    selectedBookName_ = bookName;
    selectedLesson_ = lesson;
    if (level) selectedLevel_ = *level;
    if (prefs) {
        // Gathers the entries so that they go to the store in a single commit.
        PreferencesBatch batch;
        batch.setString(storageKey("selectedBookName"), bookName).setString(storageKey("selectedLesson"), lesson);
        if (level) batch.setString(storageKey("selectedLevel"), *level);
        prefs->commit(batch);
    }
    if (changed) selectionChanged();
}

void LWAppState::setSelectedSyllabus(const QString& v) {
    const bool changed = v != selectedSyllabus_;
    selectedSyllabus_ = v;
    storeString("selectedSyllabus", v);
    // The syllabus callback is optional and runs before selectionChanged, with the new syllabus
    // already set.
    if (changed && syllabusChanged_) syllabusChanged_();
    if (changed) selectionChanged();
}

void LWAppState::setIsPrivacyAccepted(bool v) {
    isPrivacyAccepted_ = v;
    storeBool("isPrivacyAccepted", v);
}

void LWAppState::setCurrentVideoUrl(const QString& v) {
    currentVideoUrl_ = v;
    storeString("currentVideoUrl", v);
}

void LWAppState::setBackgroundMode(BackgroundMode v) {
    backgroundMode_ = v;
    if (prefs) prefs->setInt(storageKey("backgroundMode"), static_cast<int>(v));
}

void LWAppState::setDevGameAdjustModeEnabled(bool v) {
    devGameAdjustModeEnabled_ = v;
    storeBool("devGameAdjustModeEnabled", v);
}

// Removes only the first equal item, so a duplicate further on stays; an item not in the list is
// ignored.
void LWAppState::removeFromOralQuestionList(const QuestionItemStruct& item) {
    const qsizetype i = oralQuestionList_.indexOf(item);
    if (i >= 0) oralQuestionList_.removeAt(i);
}

// `update` works on a copy, and its result replaces the item only once it has returned, so an
// exception leaves the list as it was. An index outside the list throws before `update` is called.
void LWAppState::updateOralQuestionListAtIndex(int index,
                                               const std::function<QuestionItemStruct(QuestionItemStruct)>& update) {
    if (index < 0 || index >= oralQuestionList_.size()) throw std::out_of_range("oralQuestionList index out of range");
    oralQuestionList_[index] = update(oralQuestionList_[index]);
}

void LWAppState::updateVideoQuestionListAtIndex(int index,
                                                const std::function<VideoQuestionStruct(VideoQuestionStruct)>& update) {
    if (index < 0 || index >= videoQuestionList_.size())
        throw std::out_of_range("videoQuestionList index out of range");
    videoQuestionList_[index] = update(videoQuestionList_[index]);
}

// Replaces an earlier state of the same grade, and announces even when the new one is equal.
void LWAppState::setGradeDownloadState(const QString& gradeKey, GradeDownloadState state) {
    gradeDownloadStates_.insert(gradeKey, state);
    announceChange();
}

// The announcement follows the whole change, so several fields set in one function share this one
// notice. An empty function still announces.
void LWAppState::update(const std::function<void()>& change) {
    if (change) change();
    announceChange();
}

void LWAppState::changeCartoonBackgroundForCard() {
    if (backgroundMode_ != BackgroundMode::cartoonImage) return;
    getNewCartoonBackground();
    announceChange();
}

// The first entry is the default background and lastIndex is a position in this list, here 0 to 8,
// so the order matters.
const QStringList& LWAppState::cartoonBackgrounds() {
    static const QStringList list = {
        QStringLiteral("bg/images1.jpeg"), QStringLiteral("bg/images2.jpeg"), QStringLiteral("bg/images3.jpeg"),
        QStringLiteral("bg/images5.jpeg"), QStringLiteral("bg/images6.jpeg"), QStringLiteral("bg/image7.jpeg"),
        QStringLiteral("bg/image7.jpg"),   QStringLiteral("bg/image8.jpeg"),  QStringLiteral("bg/image8.jpg")};
    return list;
}

// Before the first draw this settles on the first entry without using the random source, and later
// calls repeat it until a new one is drawn.
QString LWAppState::getCurrentCartoonBackground() {
    auto& c = cartoon();
    if (!c.current) c.current = cartoonBackgrounds().first();
    return *c.current;
}

QString LWAppState::getNewCartoonBackground() {
    auto& c = cartoon();
    if (!c.random) c.random = std::make_shared<SystemRandomSource>();
    const auto& list = cartoonBackgrounds();
    const int n = static_cast<int>(list.size());
    // The n >= 2 test in the loop matters: with a single asset each redraw would repeat it and the
    // loop would never end. After position 4, draws of 4, 4 and 7 settle on 7.
    int index = c.random->nextInt(0, n - 1);
    // Redraw until the asset differs from the last one (a single redraw could repeat it).
    while (index == c.lastIndex && n >= 2) index = c.random->nextInt(0, n - 1);
    c.lastIndex = index;
    c.current = list.at(index);
    return *c.current;
}

// Replaces only the source and keeps the current picture and last index. After a null, the next
// draw makes a SystemRandomSource.
void LWAppState::setCartoonRandom(std::shared_ptr<RandomSource> random) { cartoon().random = std::move(random); }

}  // namespace quillon
