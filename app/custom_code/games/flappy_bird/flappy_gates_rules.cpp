/*
 * Keeps the state of a flappy gates round and moves it on, leaving sounds, timers and sending to
 * the caller. buildRoundPayload() writes a round as JSON without any chance in it, checkPayload()
 * says why one is refused, and applyRoundPayload() turns it into pipes, clock and bird. The caller
 * must then set the phase to playing, or step(), flap() and blast() do nothing. Those three return
 * a Feedback that lists what has to be sounded, shown or reported. Positions are fractions of the
 * field with y growing downwards, so a negative velocity means rising.
 */
#include "app/custom_code/games/flappy_bird/flappy_gates_rules.h"

#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;
using namespace Flappy;

namespace {

const QColor kBonusToast(0xFF, 0xE0, 0x82);
const QColor kCorrectToast(0xB2, 0xFF, 0x59);
const QColor kWrongToast(0xFF, 0x8A, 0x80);
const QColor kBlastToast(0xFF, 0xD5, 0x4F);
const QColor kNoTargetToast(0xFF, 0xCC, 0x80);

// The layout of the pipes by difficulty.
struct PipeLayout {
    // spacing is the distance between neighbouring pipes, amplitude the swing of their gap
    // centres, groupSize the number of pipes that share one prompt. opening only helps to place
    // the centres; what the bird must fit through is the tuning's gapHeight.
    double spacing, amplitude;
    int groupSize;
    double opening;
};

PipeLayout layoutFor(const QString& difficulty) {
    if (difficulty == QLatin1String("hard")) return {0.34, 0.11, 4, 0.23};
    if (difficulty == QLatin1String("medium")) return {0.38, 0.08, 3, 0.27};
    if (difficulty == QLatin1String("very_easy")) return {0.5, 0.02, 3, 0.4};
    return {0.45, 0.04, 3, 0.33};
}

// Counts code points rather than UTF-16 units, so a rare character stored as a surrogate pair
// counts as one. checkText() and cut() measure alike, so a text that was cut to a limit also
// passes the check.
int codePoints(const QString& text) { return int(text.toUcs4().size()); }

// The text cut to at most max code points.
QString cut(const QString& text, int max) {
    const QList<uint> points = text.toUcs4();
    if (points.size() <= max) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), max);
}

bool isNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// This and the two readers below need a payload that checkPayload() accepted: get() throws when
// the value is of another kind. An absent key gives the fallback.
QString textAt(const Json& object, const char* key, const QString& fallback) {
    const auto it = object.find(key);
    return it != object.end() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

double numberAt(const Json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() ? it->get<double>() : fallback;
}

bool boolAt(const Json& object, const char* key, bool fallback) {
    const auto it = object.find(key);
    return it != object.end() ? it->get<bool>() : fallback;
}

// Why a value under key is refused; empty when it is absent or of its kind.
QString checkText(const Json& object, const char* key, int maxChars) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) return QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
    if (codePoints(QString::fromStdString(it->get<std::string>())) > maxChars)
        return QStringLiteral("\"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(maxChars);
    return {};
}

QString checkNumber(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || isNumber(*it)) return {};
    return QStringLiteral("\"%1\" is not a finite number").arg(QLatin1String(key));
}

QString checkBool(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_boolean()) return {};
    return QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key));
}

}  // namespace

// Gives the default difficulty its tuning, so the numbers are set even if configure() is never
// called.
FlappyGatesRules::FlappyGatesRules() { applyDifficultyTuning(); }

// ---------------------------------------------------------------- settings

QString FlappyGatesRules::validMode(const QString& mode) {
    // Modes can come from another device's payload, so any text is possible here; the unknown ones
    // become "character".
    if (mode == QLatin1String("pinyin") || mode == QLatin1String("ci")) return mode;
    return QStringLiteral("character");
}

QString FlappyGatesRules::validDifficulty(const QString& difficulty) {
    if (difficulty == QLatin1String("very_easy") || difficulty == QLatin1String("medium") ||
        difficulty == QLatin1String("hard"))
        return difficulty;
    return QStringLiteral("easy");
}

QString FlappyGatesRules::validTheme(const QString& theme) {
    if (theme == QLatin1String("forest") || theme == QLatin1String("city")) return theme;
    return QStringLiteral("sky");
}

void FlappyGatesRules::configure(const QString& mode, const QString& difficulty, const QString& theme) {
    mode_ = validMode(mode);
    difficulty_ = validDifficulty(difficulty);
    theme_ = validTheme(theme);
    // Must follow the new difficulty_. It also refills the blast charges, so a change of settings
    // does not keep what was left.
    applyDifficultyTuning();
}

void FlappyGatesRules::setRoom(bool inRoom, bool isLead, bool monitoringOnly) {
    inRoom_ = inRoom;
    isLead_ = isLead;
    // Watching without a bird exists only in a room; in solo play the flag is dropped.
    monitoringOnly_ = inRoom && monitoringOnly;
}

// The last line serves "very_easy" and unknown names, whereas layoutFor() treats unknown names as
// "easy". A name that went through validDifficulty() gets matching numbers from both.
FlappyTuning FlappyGatesRules::tuningFor(const QString& difficulty) {
    if (difficulty == QLatin1String("hard")) return {0.24, -0.15, 0.19, 0.42, 0};
    if (difficulty == QLatin1String("medium")) return {0.21, -0.145, 0.17, 0.48, 0};
    if (difficulty == QLatin1String("easy")) return {0.19, -0.14, 0.155, 0.54, 1};
    return {0.18, -0.14, 0.14, 0.58, 1};
}

void FlappyGatesRules::applyDifficultyTuning() {
    tuning_ = tuningFor(difficulty_);
    // applyRoundPayload() overwrites this afterwards with the payload's own number of charges.
    blastCharges_ = tuning_.blastCharges;
}

// ---------------------------------------------------------------- rounds

QList<FlappyPromptCard> FlappyGatesRules::fallbackCards(const QString& mode) {
    auto card = [](const char16_t* label, const char16_t* hint) {
        return FlappyPromptCard{QString::fromUtf16(label), QString::fromUtf16(hint)};
    };
    if (mode == QLatin1String("pinyin")) return {card(u"xué", u"学"), card(u"xí", u"习"), card(u"fēi", u"飞")};
    if (mode == QLatin1String("ci"))
        return {card(u"学生", u"xué shēng"), card(u"朋友", u"péng yǒu"), card(u"学校", u"xué xiào")};
    return {card(u"学", u"xué"), card(u"飞", u"fēi"), card(u"鸟", u"niǎo")};
}

QList<FlappyPromptCard> FlappyGatesRules::promptPool(const QList<ZiDataStruct>& characters,
                                                     const QList<CiData>& words) const {
    QList<FlappyPromptCard> pool;
    auto add = [&pool](const QString& label, const QString& hint) {
        // Every device must accept the round: labels and prompts within what a payload may hold.
        pool.append({cut(label, kMaxLabelChars), cut(hint, kMaxHintChars)});
    };
    // In pinyin mode the gates show the reading and the hint is the character; the other two modes
    // show the writing and hint at the reading. A missing reading is replaced by the character,
    // the word's characters, or what ci() gives, in the order of the branches.
    if (mode_ == QLatin1String("pinyin")) {
        for (const ZiDataStruct& z : characters)
            add(convertPinyinTone(z.pinyin().isEmpty() ? z.zi() : z.pinyin()), z.zi());
    } else if (mode_ == QLatin1String("ci")) {
        for (const CiData& w : words)
            add(w.ci, convertPinyinTone(w.pinyin.isEmpty() ? w.chars.join(QString()) : w.pinyin));
    } else {
        for (const ZiDataStruct& z : characters)
            add(z.zi(), convertPinyinTone(z.pinyin().isEmpty() ? z.ci() : z.pinyin()));
    }
    // With fewer than two labels every wrong gate would carry the right
    // label: the mode's fallback cards of other labels come in.
    QStringList labels;
    // Labels are counted, not cards, and after the cut: two cards with the same label cannot make
    // a wrong gate for each other.
    for (const FlappyPromptCard& c : pool)
        if (!labels.contains(c.label)) labels.append(c.label);
    // For example, a "character" lesson holding only 学 also gets 飞 and 鸟, while the fallback 学 is
    // passed over as a duplicate. An empty lesson gets all three.
    if (labels.size() < 2)
        for (const FlappyPromptCard& c : fallbackCards(mode_))
            if (!labels.contains(c.label)) {
                labels.append(c.label);
                pool.append(c);
            }
    return pool;
}

Json FlappyGatesRules::buildRoundPayload(const QList<FlappyPromptCard>& given) const {
    // Never empty from here on, so the remainders by n below are defined.
    const QList<FlappyPromptCard> pool = given.isEmpty() ? fallbackCards(mode_) : given;
    const PipeLayout layout = layoutFor(difficulty_);
    const int n = int(pool.size());
    const int c = layout.groupSize;
    Json pipes = Json::array();
    for (int i = 0; i < kPipesPerRound; ++i) {
        // g is the group, which shares one prompt card, and s the pipe's place in it.
        const int g = i / c, s = i % c;
        // One gate in each full group is right, and its place moves from group to group. In groups
        // of three the places are 0, 1, 2, 0, so pipes 0, 4, 8 and 9 are right; in groups of four
        // they are 3, 2, 1, 0, so pipes 3, 6, 9 and 12.
        const bool correct = s == (7 * g + 3) % c;
        const FlappyPromptCard& card = pool[g % n];
        // c * g + s is i again, so wrong labels walk through the pool two cards ahead.
        const int k = (c * g + s + 2) % n;
        QString wrong = pool[k].label;
        // Steps on while the label equals the right one. With three different cards, pipe 1 of the
        // first group starts at k = 3 % 3 = 0, the prompt itself, and moves on to card 1. If all
        // labels are equal, the loop still ends after n - 1 tries.
        for (int j = 1; j < n && wrong == card.label; ++j) wrong = pool[(k + j) % n].label;
        // A bonus never replaces the right gate. In groups of three, pipe 4 is the right one and
        // stays so, while i = 10 gives a bonus.
        const bool bonus = !correct && i >= 4 && i % 6 == 4;
        const QString label = bonus ? QStringLiteral("⭐") : correct ? card.label : wrong;
        double t = 0.48, wave = 0;
        // The round gets harder in stages: pipes 0 to 4 use a fixed opening, 5 to 7 the
        // difficulty's own at the same height, and from 8 on the gaps also swing up and down.
        if (i >= 5) {
            t = layout.opening;
            if (i >= 8) wave = std::sin((i + 1) * 1.1) * layout.amplitude;
        }
        // Keeps the opening at least 0.14 from the top edge and 0.08 above the ground. Where the
        // clamp does not bite, gapY comes out as 0.48 + wave, so "hard" with its amplitude of 0.11
        // stays between 0.37 and 0.59.
        const double top = std::clamp(0.48 - t / 2 + wave, 0.14, kGround - t - 0.08);
        Json pipe = Json::object();
        // The first pipe starts beyond the right edge. With a spacing of 0.45 the pipes stand at
        // 1.12, 1.57, 2.02 and so on.
        pipe["x"] = 1.12 + i * layout.spacing;
        pipe["gapY"] = top + t / 2;
        pipe["label"] = label.toStdString();
        pipe["subtitle"] = "";
        pipe["isCorrect"] = correct;
        pipe["isBonus"] = bonus;
        // Only right gates carry the prompt's hint, because updateHintFromNextCorrectPipe() reads
        // it from them.
        pipe["hintMain"] = correct ? card.hintMain.toStdString() : std::string();
        pipe["hintSub"] = bonus ? std::string("Bonus") : std::string();
        pipes.push_back(std::move(pipe));
    }
    // Taken once the list is complete, as adding pipes could move them in memory. The front pipe
    // stands in if none is correct.
    const Json* first = &pipes.front();
    for (const Json& p : pipes)
        if (p["isCorrect"].get<bool>()) {
            first = &p;
            break;
        }
    Json payload = Json::object();
    payload["mode"] = mode_.toStdString();
    payload["difficulty"] = difficulty_.toStdString();
    payload["theme"] = theme_.toStdString();
    payload["roundSeconds"] = 60;
    payload["birdY"] = 0.46;
    payload["gravity"] = tuning_.gravity;
    payload["flapImpulse"] = tuning_.flapImpulse;
    payload["pipeSpeed"] = tuning_.pipeSpeed;
    payload["gapHeight"] = tuning_.gapHeight;
    // The round's own difficulty decides its charges, not what the building state has left.
    payload["blastCharges"] = tuningFor(difficulty_).blastCharges;
    // first points into pipes, so both hints have to be copied before the list is moved into the
    // payload.
    payload["initialHintMain"] = (*first)["hintMain"];
    payload["initialHintSub"] = (*first)["hintSub"];
    payload["pipes"] = std::move(pipes);
    return payload;
}

// Returns the reason for a refusal, or an empty text if the round can be applied. Absent keys are
// accepted, since applying has a fallback for those it reads; keys not named here are ignored.
QString FlappyGatesRules::checkPayload(const Json& payload) {
    if (!payload.is_object()) return QStringLiteral("the round is not an object");
    for (const char* key : {"mode", "difficulty", "theme"})
        if (QString why = checkText(payload, key, kMaxHintChars); !why.isEmpty()) return why;
    for (const char* key : {"initialHintMain", "initialHintSub"})
        if (QString why = checkText(payload, key, kMaxHintChars); !why.isEmpty()) return why;
    // The kinds are checked before the range tests below, which read the values as numbers.
    for (const char* key : {"roundSeconds", "birdY", "gravity", "flapImpulse", "pipeSpeed", "gapHeight", "blastCharges"})
        if (QString why = checkNumber(payload, key); !why.isEmpty()) return why;
    if (const auto it = payload.find("roundSeconds"); it != payload.end()) {
        const double s = it->get<double>();
        if (s < kMinRoundSeconds || s > kMaxRoundSeconds) return QStringLiteral("\"roundSeconds\" is outside 1 to 600");
    }
    if (const auto it = payload.find("blastCharges"); it != payload.end()) {
        const double b = it->get<double>();
        // Only fractions are refused; a number out of range passes and is clamped when the round
        // is applied.
        if (b != std::floor(b)) return QStringLiteral("\"blastCharges\" is not a whole number");
    }
    const auto pipes = payload.find("pipes");
    // A round without pipes is accepted, and applyRoundPayload() puts in one of its own.
    if (pipes == payload.end()) return {};
    if (!pipes->is_array()) return QStringLiteral("\"pipes\" is not a list");
    // The length is tested before the walk, so an oversized list is turned away without looking at
    // its pipes.
    if (pipes->size() > size_t(kMaxPipes)) return QStringLiteral("\"pipes\" holds more than %1 pipes").arg(kMaxPipes);
    for (const Json& p : *pipes) {
        if (!p.is_object()) return QStringLiteral("a pipe is not an object");
        for (const char* key : {"x", "gapY"})
            if (QString why = checkNumber(p, key); !why.isEmpty()) return why;
        if (QString why = checkText(p, "label", kMaxLabelChars); !why.isEmpty()) return why;
        for (const char* key : {"subtitle", "hintMain", "hintSub"})
            if (QString why = checkText(p, key, kMaxHintChars); !why.isEmpty()) return why;
        for (const char* key : {"isCorrect", "isBonus"})
            if (QString why = checkBool(p, key); !why.isEmpty()) return why;
    }
    return {};
}

bool FlappyGatesRules::applyRoundPayload(const Json& payload) {
    // Comes before the first write, so a refused payload changes nothing.
    if (!checkPayload(payload).isEmpty()) return false;
    // Mode, difficulty and theme keep their present values where the payload does not name them.
    mode_ = validMode(textAt(payload, "mode", mode_));
    difficulty_ = validDifficulty(textAt(payload, "difficulty", difficulty_));
    theme_ = validTheme(textAt(payload, "theme", theme_));
    // The tuning is the difficulty's; the payload's own numbers are not read.
    applyDifficultyTuning();
    remainingSeconds_ = numberAt(payload, "roundSeconds", 60);
    birdY_ = std::clamp(numberAt(payload, "birdY", 0.46), 0.0, 1.0);
    birdVelocity_ = 0;
    score_ = streak_ = 0;
    // finished_ in particular must be cleared, or step() would return at once in the new round.
    finished_ = cleared_ = correctFlash_ = wrongFlash_ = bonusFlash_ = birdOut_ = waitingForFlap_ = false;
    posEmitElapsed_ = 0;
    forgetPeers();
    // Clamped while still a double, because converting a number too large for an int is undefined.
    // Without the key the round has no charges.
    blastCharges_ = int(std::clamp(numberAt(payload, "blastCharges", 0), 0.0, double(kMaxBlastCharges)));
    hintMain_ = textAt(payload, "initialHintMain", QString());
    hintSub_ = textAt(payload, "initialHintSub", QString());
    pipes_.clear();
    if (const auto list = payload.find("pipes"); list != payload.end()) {
        for (const Json& m : *list) {
            FlappyPipe p;
            // Held within the field's reach, so that no drawing goes far outside it.
            p.x = std::clamp(numberAt(m, "x", 1.0), -1.0, 100.0);
            p.gapY = std::clamp(numberAt(m, "gapY", 0.45), 0.0, 1.0);
            p.label = textAt(m, "label", QStringLiteral("学"));
            p.isCorrect = boolAt(m, "isCorrect", false);
            p.isBonus = boolAt(m, "isBonus", false);
            p.hintMain = textAt(m, "hintMain", QString());
            p.hintSub = textAt(m, "hintSub", QString());
            pipes_.push_back(p);
        }
    }
    // Guarantees at least one pipe, which the hint search below relies on when it calls front().
    if (pipes_.empty()) {
        FlappyPipe p;
        p.x = 1.12;
        p.gapY = 0.48;
        p.label = QStringLiteral("学");
        p.isCorrect = true;
        p.hintMain = QStringLiteral("xué");
        pipes_.push_back(p);
    }
    // An empty main hint replaces both hints, by those of the first right gate or, if there is
    // none, of the first pipe.
    if (hintMain_.isEmpty()) {
        const auto it = std::find_if(pipes_.begin(), pipes_.end(), [](const FlappyPipe& p) { return p.isCorrect; });
        const FlappyPipe& from = it != pipes_.end() ? *it : pipes_.front();
        hintMain_ = from.hintMain;
        hintSub_ = from.hintSub;
    }
    return true;
}

// ---------------------------------------------------------------- play

FlappyGatesRules::Feedback FlappyGatesRules::step(long long nowMs) {
    Feedback out;
    if (phase_ != FlappyPhase::playing || finished_ || waitingForFlap_) return out;
    out.changed = true;
    // With no bird flying, the clock and the pipes still move on, but no gate is taken and nothing
    // can crash.
    const bool flies = birdFlies();
    remainingSeconds_ = std::max(0.0, remainingSeconds_ - kStepSeconds);
    // Velocity first, then height with the new velocity. With a gravity of 0.19 and steps of 0.016
    // s, each step adds 0.00304 to the velocity, and from rest the first one lowers the bird by
    // about 0.00005.
    birdVelocity_ += tuning_.gravity * kStepSeconds;
    birdY_ += birdVelocity_ * kStepSeconds;
    if (inRoom_ && flies) {
        posEmitElapsed_ += kStepSeconds;
        // Every fifth step (five steps of 0.016 s add up to a hair under 0.08).
        if (posEmitElapsed_ >= kPositionPeriod - 1e-9) {
            posEmitElapsed_ = 0;
            out.position = std::clamp(birdY_, kPeerMinY, kPeerMaxY);
        }
    }
    // How far the bird's centre may be from the gate's to take it. A gapHeight of 0.42 gives
    // 0.0672, held to 0.065. This is less than half the gap, so the bird can fly through a pipe
    // without taking its gate.
    const double tolerance = std::clamp(0.16 * tuning_.gapHeight, 0.04, 0.065);
    const double birdLeft = kBirdX - kBirdHalf, birdRight = kBirdX + kBirdHalf;
    for (FlappyPipe& pipe : pipes_) {
        pipe.x -= tuning_.pipeSpeed * kStepSeconds;
        if (!flies || pipe.resolved) continue;
        if (pipe.x + kGateFrom < birdRight && pipe.x + kGateTo > birdLeft && std::abs(birdY_ - pipe.gapY) <= tolerance) {
            // Must be set before takeGate(), which looks for the next unresolved right gate to
            // show its hint and would otherwise find this one again.
            pipe.resolved = true;
            takeGate(pipe, out);
        } else if (pipe.x + kPipeWidth < birdLeft) {
            // The pipe is behind the bird: its gate can no longer be taken, and missing it changes
            // neither score nor streak.
            pipe.resolved = true;
        }
    }
    bool crashed = false;
    if (flies) {
        crashed = birdY_ - kBirdHalf < 0 || birdY_ + kBirdHalf > kGround;
        // Resolved pipes count here too: taking or blasting a gate does not remove the pipe around
        // it.
        for (const FlappyPipe& pipe : pipes_) {
            // Stops at the first hit, since the assignment at the end of the loop would let a
            // later pipe clear it.
            if (crashed) break;
            const bool overlaps = pipe.x < birdRight && pipe.x + kPipeWidth > birdLeft;
            // The whole height of the bird has to be inside the gap, not just its centre.
            const bool held = birdY_ - kBirdHalf >= pipe.gapY - tuning_.gapHeight / 2 &&
                              birdY_ + kBirdHalf <= pipe.gapY + tuning_.gapHeight / 2;
            crashed = overlaps && !held;
        }
    }
    const bool timeUp = remainingSeconds_ <= 0;
    while (!pipes_.empty() && pipes_.front().x + kPipeWidth < -0.24) pipes_.erase(pipes_.begin());
    // Both maps hold the same names, so a silent player is removed from both together.
    for (auto it = peerSeen_.begin(); it != peerSeen_.end();) {
        if (it.value() < nowMs - kPeerTimeoutMs) {
            peerY_.remove(it.key());
            it = peerSeen_.erase(it);
        } else {
            ++it;
        }
    }
    // A crash goes before time up in the same step. A room lead that crashes in that step is not
    // finished by crash(); the next step finds the clock still at 0 and ends the round, as not
    // cleared because the bird is out.
    if (crashed) crash(out);
    else if (timeUp) finish(!birdOut_, out);
    return out;
}

void FlappyGatesRules::takeGate(FlappyPipe& pipe, Feedback& out) {
    if (pipe.isBonus) {
        // A full store takes no further charge, but the points still count. The streak is left as
        // it is.
        blastCharges_ = std::min(blastCharges_ + 1, kMaxBlastCharges);
        score_ += 15;
        out.gains.push_back(15);
        bonusFlash_ = true;
        out.bonusFlash = true;
        showToast({QStringLiteral("+15 Bonus"), QStringLiteral("+15 奖励"), kBonusToast}, out);
        out.sounds.append(QStringLiteral("correct"));
        out.haptics.push_back(FlappyPulse::medium);
        ++out.correct;
        updateHintFromNextCorrectPipe();
    } else if (pipe.isCorrect) {
        // Uses the streak before this gate: right gates in a row bring 10, 15, 20 and so on, and
        // after a wrong one it starts at 10 again.
        const int points = 10 + 5 * streak_;
        ++streak_;
        score_ += points;
        out.gains.push_back(points);
        correctFlash_ = true;
        out.correctFx = true;
        showToast({QStringLiteral("Correct +%1").arg(points), QStringLiteral("正确 +%1").arg(points), kCorrectToast}, out);
        updateHintFromNextCorrectPipe();
        out.haptics.push_back(FlappyPulse::light);
        ++out.correct;
        out.sounds.append(QStringLiteral("correct"));
    } else {
        streak_ = 0;
        // The score never drops below 0: from 3 points a wrong gate leads to 0, not -2.
        score_ = std::max(0, score_ - 5);
        wrongFlash_ = true;
        out.wrongFlash = true;
        showToast({QStringLiteral("Wrong -5"), QStringLiteral("错误 -5"), kWrongToast}, out);
        out.haptics.push_back(FlappyPulse::medium);
        ++out.wrong;
        out.sounds.append(QStringLiteral("wrong"));
    }
}

void FlappyGatesRules::crash(Feedback& out) {
    // A room lead's clock runs on after its crash, so that the round still
    // ends for the room when the time is up; only its bird is out.
    if (inRoom_ && isLead_) {
        birdOut_ = true;
        wrongFlash_ = true;
        out.wrongFlash = true;
        showToast({QStringLiteral("Crash!"), QStringLiteral("撞上了!"), kWrongToast}, out);
        out.haptics.push_back(FlappyPulse::heavy);
        ++out.wrong;
        out.sounds.append(QStringLiteral("wrong"));
        return;
    }
    // For everyone else, a pupil in a room or a solo player, the crash ends the round at once.
    finish(false, out);
}

void FlappyGatesRules::finish(bool cleared, Feedback& out) {
    if (finished_) return;
    // Tells a crash from the time running out for a lead whose bird was already out. That crash
    // had its toast, pulse and sound in crash() and must not get them twice.
    const bool crashNow = !cleared && !birdOut_;
    finished_ = true;
    cleared_ = cleared;
    phase_ = FlappyPhase::gameOver;
    out.changed = out.finished = true;
    if (cleared) {
        out.sounds.append(QStringLiteral("win"));
    } else if (crashNow) {
        wrongFlash_ = true;
        showToast({QStringLiteral("Crash!"), QStringLiteral("撞上了!"), kWrongToast}, out);
        out.haptics.push_back(FlappyPulse::heavy);
        ++out.wrong;
        out.sounds.append(QStringLiteral("wrong"));
    }
    // A pupil's crash tells the room nothing; time up (and a lead's end) does.
    out.reportComplete = inRoom_ && (cleared || isLead_);
}

FlappyGatesRules::Feedback FlappyGatesRules::flap() {
    Feedback out;
    if (!birdFlies() || phase_ != FlappyPhase::playing || finished_) return out;
    // The first flap starts the flight.
    waitingForFlap_ = false;
    // The kick is added to the present speed, and flapImpulse is the fastest rise allowed. On
    // "easy", a bird falling at 0.05 goes to -0.025, a second flap at once to -0.1, and a third
    // would give -0.175 but is held at -0.14.
    birdVelocity_ = std::clamp(birdVelocity_ + flapKick(), tuning_.flapImpulse, 0.22);
    out.changed = true;
    out.haptics.push_back(FlappyPulse::selectionClick);
    out.sounds.append(QStringLiteral("flap"));
    return out;
}

double FlappyGatesRules::flapKick() const {
    if (difficulty_ == QLatin1String("hard")) return -0.085;
    if (difficulty_ == QLatin1String("medium")) return -0.08;
    if (difficulty_ == QLatin1String("easy")) return -0.075;
    return -0.07;
}

FlappyGatesRules::Feedback FlappyGatesRules::blast() {
    Feedback out;
    if (!birdFlies() || phase_ != FlappyPhase::playing || finished_ || waitingForFlap_) return out;
    // changed stays false here, so the caller has only the pulse to give.
    if (blastCharges_ <= 0) {
        out.haptics.push_back(FlappyPulse::selectionClick);
        return out;
    }
    // An empty label marks a gate already blasted, or one that came without a text; neither is
    // worth a charge.
    auto isWrongGate = [](const FlappyPipe& p) { return !p.resolved && !p.isCorrect && !p.isBonus && !p.label.isEmpty(); };
    FlappyPipe* target = nullptr;
    // First choice is the wrong gate on the field that is nearest to the bird, whether ahead of it
    // or just behind.
    for (FlappyPipe& p : pipes_)
        if (isWrongGate(p) && p.x + kPipeWidth > -0.02 && p.x < 1.02 &&
            (!target || std::abs(p.x - kBirdX) < std::abs(target->x - kBirdX)))
            target = &p;
    // With none on the field, the leftmost wrong gate still on its way in is taken.
    if (!target)
        for (FlappyPipe& p : pipes_)
            if (isWrongGate(p) && p.x + kPipeWidth > 0.22 && (!target || p.x < target->x)) target = &p;
    // Set for both outcomes, as the toast appears even when there is nothing to clear. That case
    // costs no charge.
    out.changed = true;
    if (!target) {
        showToast({QStringLiteral("No wrong target"), QStringLiteral("没有可清除目标"), kNoTargetToast}, out);
        out.haptics.push_back(FlappyPulse::selectionClick);
        return out;
    }
    blastCharges_ = std::max(0, blastCharges_ - 1);
    // Being resolved, the gate can no longer be taken as a wrong one, but its pipe stays and can
    // still be crashed into.
    target->label.clear();
    target->resolved = true;
    score_ += 8;
    out.gains.push_back(8);
    bonusFlash_ = true;
    out.blastFx = true;
    showToast({QStringLiteral("Cleared +8"), QStringLiteral("清除 +8"), kBlastToast}, out);
    updateHintFromNextCorrectPipe();
    out.sounds.append(QStringLiteral("correct"));
    out.haptics.push_back(FlappyPulse::heavy);
    ++out.correct;
    return out;
}

void FlappyGatesRules::stopRound() {
    // Does nothing outside play, so a round that has already ended keeps its result.
    if (phase_ == FlappyPhase::playing) {
        phase_ = FlappyPhase::gameOver;
        finished_ = true;
        forgetPeers();
    }
}

void FlappyGatesRules::showToast(const FlappyToast& toast, Feedback& out) {
    // Kept here to be drawn; the copy in the feedback tells the caller to start the timer that
    // hides it again.
    toast_ = toast;
    toastVisible_ = true;
    out.toast = toast;
}

bool FlappyGatesRules::updateHintFromNextCorrectPipe() {
    // Takes the first match in list order. If no right gate is left, the last hint stays and the
    // result is false.
    for (const FlappyPipe& p : pipes_)
        if (!p.resolved && p.isCorrect) {
            hintMain_ = p.hintMain;
            hintSub_ = p.hintSub;
            return true;
        }
    return false;
}

// 160 points or more give three stars, 100 to 159 two, and anything less one, even a score of 0.
int FlappyGatesRules::starsFor(int score) { return score >= 160 ? 3 : score >= 100 ? 2 : 1; }

int FlappyGatesRules::stars() const { return starsFor(score_); }

// Rounds up, so 59.984 shows as 60 and the display reaches 0 only with the end. The small
// subtraction keeps a rounding error just above a whole second from showing one too many.
int FlappyGatesRules::secondsShown() const { return std::max(0, int(std::ceil(remainingSeconds_ - 1e-9))); }

// ---------------------------------------------------------------- other players

bool FlappyGatesRules::takePeerPosition(const GameEvent& event, const QString& ownName, long long nowMs) {
    if (event.event != QLatin1String(kPositionEvent)) return false;
    // Only the name the relay stamped counts: a name inside the data could be anybody's.
    if (!event.from || event.from->isEmpty() || *event.from == ownName) return false;
    const auto y = event.data.find("y");
    // find() also gives end() when the data is not an object, so such an event is refused here.
    if (y == event.data.end() || !isNumber(*y)) return false;
    // Clamped to the range the sender uses too, as the value comes from another device.
    peerY_.insert(*event.from, std::clamp(y->get<double>(), kPeerMinY, kPeerMaxY));
    // This device's own clock, the one step() compares with, so clocks that differ between devices
    // do not matter.
    peerSeen_.insert(*event.from, nowMs);
    return true;
}

}  // namespace quillon
