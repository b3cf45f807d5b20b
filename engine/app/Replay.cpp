/*
 * Records a run as JSON and plays it back against the stored state hashes. ReplayRecorder and
 * ReplayPlayer both attach to a Context as its frame observer: the first collects input between
 * frames and stores delta, input and hash for each frame, the second feeds the same delta and
 * input back and compares the hash. Replay holds the data between them, and toText and fromText
 * must agree on every key. The playback context needs the recorded seed and engine settings when
 * it is made, and the stored settings before its first frame.
 */
#include "engine/app/Replay.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Room for 16 digits and the closing null. The width is fixed, so 255 becomes "00000000000000ff";
// fromText reads it back in base 16.
std::string hexHash(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Writes only the fields that the kind uses, and eventFrom tells what to fill in by the keys
// present. A new kind or field therefore needs a change in both. Kinds and keys go by name, so
// renumbering the enums leaves old recordings readable, but renaming an entry does not.
Json eventJson(const InputEvent& e) {
    using K = InputEvent::Kind;
    Json j = {{"kind", enumName(e.kind)}};
    switch (e.kind) {
        case K::TouchBegin: case K::TouchMove: case K::TouchEnd:
            j["id"] = e.id;
            // A touch event without a position gets no "at", and its absence is what makes
            // hasValue false on reading.
            if (e.hasValue) j["at"] = {e.value.x, e.value.y};
            break;
        case K::TouchCancel: j["id"] = e.id; break;
        case K::KeyDown: case K::KeyUp: j["key"] = enumName(e.key); break;
        case K::MouseMove: case K::MoveVector: j["at"] = {e.value.x, e.value.y}; break;
        case K::ButtonPress: case K::ButtonRelease: j["name"] = e.name; break;
        // This kind carries its first number in id and its second in value.y: id 1280 with y 720
        // is written as [1280, 720].
        case K::ScreenSize: j["size"] = {e.id, static_cast<int>(e.value.y)}; break;
        case K::KeyboardPresent: case K::MousePresent: j["on"] = e.flag; break;
        case K::MouseDown: case K::MouseUp: break;
    }
    return j;
}

// Tries the values from 0 up to count - 1, so the enum has to be numbered without gaps and count
// is one past its last entry.
template <class E>
std::optional<E> byName(const std::string& name, int count) {
    for (int i = 0; i < count; ++i)
        if (name == enumName(static_cast<E>(i))) return static_cast<E>(i);
    return std::nullopt;
}

/// The event in j; throws (caught by the caller) on a malformed entry.
InputEvent eventFrom(const Json& j) {
    InputEvent e;
    // MousePresent has to stay the last kind for this count to hold; a kind added after it would
    // be refused as unknown.
    const auto kind = byName<InputEvent::Kind>(j.at("kind").get<std::string>(), static_cast<int>(InputEvent::Kind::MousePresent) + 1);
    if (!kind) throw std::runtime_error("unknown input kind " + j.at("kind").get<std::string>());
    e.kind = *kind;
    if (j.contains("id")) e.id = j.at("id").get<int>();
    e.hasValue = j.contains("at");
    if (e.hasValue) e.value = {j.at("at").at(0).get<float>(), j.at("at").at(1).get<float>()};
    if (j.contains("key")) {
        const auto key = byName<Key>(j.at("key").get<std::string>(), static_cast<int>(Key::Count));
        if (!key) throw std::runtime_error("unknown key " + j.at("key").get<std::string>());
        e.key = *key;
    }
    if (j.contains("name")) e.name = j.at("name").get<std::string>();
    if (j.contains("size")) {
        e.id = j.at("size").at(0).get<int>();
        e.value = {0, static_cast<float>(j.at("size").at(1).get<int>())};
    }
    if (j.contains("on")) e.flag = j.at("on").get<bool>();
    return e;
}

}  // namespace

std::string Replay::toText() const {
    Json settingsJson = Json::array();
    for (const auto& [key, value] : settings) {
        // The key beside the value names its type, so that a float setting of 1 comes back as a
        // float and not as an int.
        if (const auto* f = std::get_if<float>(&value))
            settingsJson.push_back({{"key", key}, {"float", *f}});
        else if (const auto* i = std::get_if<int>(&value))
            settingsJson.push_back({{"key", key}, {"int", *i}});
        else
            settingsJson.push_back({{"key", key}, {"string", std::get<std::string>(value)}});
    }
    Json framesJson = Json::array();
    for (const ReplayFrame& f : frames) {
        Json frame = {{"dt", f.realDelta}, {"hash", hexHash(f.hash)}};
        // Frames without input leave the key out, and fromText takes its absence as no events.
        if (!f.events.empty()) {
            Json events = Json::array();
            for (const InputEvent& e : f.events) events.push_back(eventJson(e));
            frame["input"] = std::move(events);
        }
        framesJson.push_back(std::move(frame));
    }
    const Json doc = {{"format", kFormat},     {"version", kVersion},         {"seed", seed},
                      {"scene", scene},        {"walk", walk},                {"engineSettings", engineSettings},
                      {"settings", settingsJson}, {"frames", std::move(framesJson)}};
    return doc.dump(1) + "\n";
}

std::optional<Replay> Replay::fromText(const std::string& text, std::string& error) {
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, so it
    // can be reported before the try block.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        // Inside the try because value() falls back only when the key is missing; a key of the
        // wrong type throws. Below, walk and engineSettings may be missing, while seed, scene,
        // settings and frames are required.
        if (doc.value("format", "") != kFormat || doc.value("version", 0) != kVersion) {
            error = "not a recording of this game (format " + std::string(kFormat) + " " + std::to_string(kVersion) + ")";
            return std::nullopt;
        }
        Replay r;
        r.seed = doc.at("seed").get<uint64_t>();
        r.scene = doc.at("scene").get<std::string>();
        r.walk = doc.value("walk", false);
        r.engineSettings = doc.value("engineSettings", std::map<std::string, std::string>{});
        for (const Json& s : doc.at("settings")) {
            const std::string key = s.at("key").get<std::string>();
            if (s.contains("float"))
                r.settings.emplace_back(key, s.at("float").get<float>());
            else if (s.contains("int"))
                r.settings.emplace_back(key, s.at("int").get<int>());
            else
                r.settings.emplace_back(key, s.at("string").get<std::string>());
        }
        for (const Json& f : doc.at("frames")) {
            ReplayFrame frame;
            frame.realDelta = f.at("dt").get<double>();
            frame.hash = std::stoull(f.at("hash").get<std::string>(), nullptr, 16);
            if (f.contains("input"))
                for (const Json& e : f.at("input")) frame.events.push_back(eventFrom(e));
            r.frames.push_back(std::move(frame));
        }
        return r;
    } catch (const std::exception& e) {
        error = std::string("damaged recording: ") + e.what();
        return std::nullopt;
    }
}

bool Replay::save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << toText();
    // One test covers both a failed open and a failed write, since either leaves the stream in a
    // failed state.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<Replay> Replay::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file puts nothing into text, and fromText then refuses it as not a JSON object.
    text << in.rdbuf();
    std::optional<Replay> r = fromText(text.str(), error);
    if (!r) error = path + ": " + error;
    return r;
}

// ---- recording ----

ReplayRecorder::ReplayRecorder(Context& ctx, std::string scene, bool walk) : ctx_(ctx) {
    replay_.seed = ctx.options().seed;
    replay_.scene = std::move(scene);
    replay_.walk = walk;
    replay_.engineSettings = ctx.options().engineSettings;
    replay_.settings = ctx.system<Settings>().entries();
    // Only input from outside the frames (the window, a test's fingers): what the run's own components
    // inject during a frame (a scripted walk) they inject again in the playback.
    ctx.system<Input>().setTap([this](const InputEvent& e) {
        if (ctx_.phase() == Phase::Idle) pending_.push_back(e);
    });
    ctx.setFrameObserver(this);
}

// The tap and the observer both point at this object, so both must go before it does. The context
// has to outlive the recorder.
ReplayRecorder::~ReplayRecorder() {
    ctx_.system<Input>().setTap({});
    ctx_.setFrameObserver(nullptr);
}

void ReplayRecorder::beforeFrame(double& realDelta) {
    // Taking the pending events empties the list, so each event belongs to one frame. The hash
    // stays 0 until afterFrame fills it in. Input that arrives after the last frame is not part of
    // the recording.
    replay_.frames.push_back({realDelta, std::exchange(pending_, {}), 0});
}

void ReplayRecorder::afterFrame() { replay_.frames.back().hash = ctx_.stateHash(); }

// ---- playback ----

ContextOptions ReplayPlayer::makeOptions(const Replay& replay) {
    ContextOptions o;
    o.seed = replay.seed;
    o.engineSettings = replay.engineSettings;
    return o;
}

void ReplayPlayer::applySettings(Context& ctx, const Replay& replay) {
    auto& settings = ctx.system<Settings>();
    // Nothing is removed here, so settings the context already holds under other keys stay; start
    // from an empty store to match the recording.
    for (const auto& [key, value] : replay.settings) settings.set(key, value);
}

// Keeps a reference to the recording, which must outlive the player. From here on, each frame
// stepped uses up one recorded frame.
ReplayPlayer::ReplayPlayer(Context& ctx, const Replay& replay) : ctx_(ctx), replay_(replay) { ctx.setFrameObserver(this); }

ReplayPlayer::~ReplayPlayer() { ctx_.setFrameObserver(nullptr); }

// Replaces the caller's delta through the reference, which is why runReplay can step with 0. next_
// moves on only in afterFrame, so both calls look at the same recorded frame. Past the end, the
// caller's delta stands and nothing is checked.
void ReplayPlayer::beforeFrame(double& realDelta) {
    if (done()) return;
    const ReplayFrame& frame = replay_.frames[next_];
    realDelta = frame.realDelta;
    auto& input = ctx_.system<Input>();
    for (const InputEvent& e : frame.events) input.inject(e);
}

void ReplayPlayer::afterFrame() {
    if (done()) return;
    // The index is raised as the frame is taken, so next_ then counts from 1: a difference in
    // frames[0] is reported as frame 1. Only the first mismatch is kept and logged.
    const ReplayFrame& frame = replay_.frames[next_++];
    if (!mismatch_ && ctx_.stateHash() != frame.hash) {
        mismatch_ = next_;
        ctx_.log().error(format("Replay: frame {0} differs from the recording (state {1}, recorded {2})", next_,
                                hexHash(ctx_.stateHash()), hexHash(frame.hash)));
    }
}

}  // namespace engine
