/*
 * Plays skeletal animations on numbered tracks and draws the pictures hung on the bones. A timer
 * calls update, which advances each track's clock, reports finished passes to the listener and
 * starts queued entries; it only marks the pose as out of date. Drawing, bounds and bone queries
 * go through ensurePose, which rebuilds the pose from the setup values, lays the tracks over it in
 * index order and then computes the bone transforms. The loaded data is held as const and shared
 * between clones, while tracks, pose, skin and flips belong to the node.
 */
#include "stage/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>

#include "stage/LayoutLoader.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/Trap.h"

namespace stage {

namespace {
// Valid track indices are 0 to 63. Since track() grows the list up to the index asked for, this
// also bounds its size.
constexpr int kMaxTracks = 64;
// Clock steps are floats summed into doubles; a pass that ends within this of a step's end ends in it.
constexpr double kEps = 1e-5;
// Shorter passes count as empty, so a looping entry cannot flood the listener.
constexpr double kMinPass = 1e-6;
// A guard against a listener that keeps queueing empty entries.
constexpr int kMaxEventsPerStep = 1000;

float radians(float deg) {
    return deg * std::numbers::pi_v<float> / 180.0f;
}
float degrees(float rad) {
    return rad * 180.0f / std::numbers::pi_v<float>;
}

// Into -180..180, so that angles blend the short way round.
float wrapAngle(float d) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350
    // becomes -10, and -190 becomes 170.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Clamps first, so colour products outside 0..1 cannot wrap around in the byte; 0.5 gives 127.5,
// rounded to 128.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Index of the last key at or before t, so of several keys at the same time the last wins. With
// keys at 0, 1 and 2, t = 1 gives 1. The caller must have checked that t is not before the first
// key, otherwise the subtraction wraps around.
template <class Key>
std::size_t segmentOf(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<std::size_t>(it - keys.begin()) - 1;
}

// Eased progress from key i to key i + 1, which must exist. Two keys at the same time count as
// fully passed, which avoids a division by zero.
template <class Key>
float progressOf(const std::vector<Key>& keys, std::size_t i, float t) {
    float span = keys[i + 1].time - keys[i].time;
    float p = span > 0 ? (t - keys[i].time) / span : 1.0f;
    return keys[i].curve.apply(std::clamp(p, 0.0f, 1.0f));
}
}  // namespace

Skeleton::Skeleton() = default;
Skeleton::~Skeleton() = default;

std::shared_ptr<Skeleton> Skeleton::create() {
    return std::make_shared<Skeleton>();
}

std::shared_ptr<Skeleton> Skeleton::createWithFiles(const std::string& jsonName, const std::string& atlasName,
                                                    float scale) {
    return createWithData(skel::loadSkeleton(jsonName, atlasName, scale));
}

// Null data gives an empty skeleton that draws nothing and has no timer; the other methods check
// data_ for this case.
std::shared_ptr<Skeleton> Skeleton::createWithData(std::shared_ptr<const skel::SkeletonData> data) {
    auto s = create();
    if (!data) return s;
    s->data_ = std::move(data);
    s->startTimer();
    return s;
}

void Skeleton::startTimer() {
    // The scheduler calls only while this node is alive and running, so `this` is safe here.
    schedule([this](float dt) { update(dt); }, 0);
}

const std::string& Skeleton::getFileName() const {
    static const std::string none;
    return data_ ? data_->label : none;
}

std::vector<std::string> Skeleton::getAnimationNames() const {
    std::vector<std::string> out;
    if (data_)
        for (const auto& a : data_->animations) out.push_back(a.name);
    return out;
}

bool Skeleton::hasAnimation(std::string_view name) const {
    return data_ && data_->findAnimation(name);
}

std::optional<SkeletonAnimationInfo> Skeleton::findAnimation(std::string_view name) const {
    if (!data_) return std::nullopt;
    const skel::Animation* a = data_->findAnimation(name);
    if (!a) return std::nullopt;
    return SkeletonAnimationInfo{a->name, a->duration};
}

// Returns the position in data_->animations, or -1 after logging, with `what` naming the calling
// operation. Tracks and mixes store this index instead of the name.
int Skeleton::animationIndex(const std::string& name, const char* what) const {
    if (!data_) {
        log(std::string("skeleton: ") + what + " '" + name + "' on a skeleton without data");
        return -1;
    }
    for (std::size_t i = 0; i < data_->animations.size(); ++i)
        if (data_->animations[i].name == name) return static_cast<int>(i);
    log("skeleton " + data_->label + ": " + what + ": no animation '" + name + "'");
    return -1;
}

// Asking for track 3 on a fresh skeleton creates tracks 0 to 3; the empty ones are skipped when
// the pose is built. The pointer holds only until the list grows again, so it must not be kept
// across a call that may open a track.
Skeleton::Track* Skeleton::track(int index, const char* what) {
    if (index < 0 || index >= kMaxTracks) {
        log("skeleton " + getFileName() + ": " + what + ": no track " + std::to_string(index));
        return nullptr;
    }
    auto i = static_cast<std::size_t>(index);
    if (i >= tracks_.size()) tracks_.resize(i + 1);
    return &tracks_[i];
}

// An empty track has nothing to blend from, so its mix is 0. A stored pair wins over the default
// even when its value is 0.
double Skeleton::mixFor(const std::optional<Entry>& from, int to) const {
    if (!from) return 0;
    auto it = mixes_.find({from->animation, to});
    return it != mixes_.end() ? it->second : defaultMix_;
}

void Skeleton::setMix(const std::string& from, const std::string& to, float seconds) {
    int a = animationIndex(from, "setMix"), b = animationIndex(to, "setMix");
    if (a < 0 || b < 0) return;
    // The pair has a direction: a mix from walk to run says nothing about run to walk. Negative
    // times are stored as 0, which switches at once.
    mixes_[{a, b}] = seconds > 0 ? seconds : 0;
}

// Replaces what the track plays and drops its queue. Name and index are checked before anything
// changes, so a failed call leaves the playing animation alone.
bool Skeleton::setAnimation(int index, const std::string& name, bool loop) {
    int anim = animationIndex(name, "setAnimation");
    if (anim < 0) return false;
    Track* tr = track(index, "setAnimation");
    if (!tr) return false;
    Entry e;
    e.animation = anim;
    e.loop = loop;
    // Must be read before tr->current is replaced below, since the mix depends on the animation
    // being left.
    e.mix = mixFor(tr->current, anim);
    if (e.mix > 0) {
        // Only one outgoing entry is kept. Starting C while A still blends into B drops A at once
        // and blends from B.
        tr->from = tr->current;
        tr->mixTime = 0;
    } else {
        tr->from.reset();
    }
    tr->current = e;
    tr->queue.clear();
    tr->idle = 0;
    // The serial number tells advanceTrack that a listener changed the track under it, so that it
    // stops working with the old entry.
    ++tr->serial;
    poseDirty_ = true;
    return true;
}

// Queues an entry behind the last one. Its stored delay is a time on the clock of the entry before
// it, or on the idle clock when the track was empty.
bool Skeleton::addAnimation(int index, const std::string& name, bool loop, float delay) {
    int anim = animationIndex(name, "addAnimation");
    if (anim < 0) return false;
    Track* tr = track(index, "addAnimation");
    if (!tr) return false;
    Entry e;
    e.animation = anim;
    e.loop = loop;
    if (!tr->current && tr->queue.empty()) {
        if (delay <= 0) {
            tr->current = e;
            ++tr->serial;
            poseDirty_ = true;
        } else {
            e.delay = delay;
            tr->idle = 0;
            tr->queue.push_back(e);
        }
        return true;
    }
    bool afterCurrent = tr->queue.empty();
    const Entry& last = afterCurrent ? *tr->current : tr->queue.back();
    double start = delay;
    if (delay <= 0) {
        // A delay of zero or less counts from the end of the previous entry's pass. For a loop of
        // 2 seconds that has played 3, the pass ends at 4, so delay -0.5 starts the new entry at
        // 3.5. An entry that does not loop and is past its end gives its present time, so with
        // delay 0 the new one follows in the next step.
        double dur = data_->animations[last.animation].duration;
        // An entry still in the queue has not begun, so its first pass is the one waited for.
        double played = afterCurrent ? last.time : 0;
        if (dur < kMinPass)
            start = played;
        else if (last.loop)
            start = dur * (1 + std::floor(played / dur));
        else
            start = std::max(dur, played);
        start = std::max(0.0, start + delay);
    }
    e.delay = start;
    tr->queue.push_back(e);
    return true;
}

void Skeleton::clearTrack(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tracks_.size()) return;
    Track& tr = tracks_[index];
    // The serial number is carried over and raised instead of starting again, so a step that is
    // waiting for its listener can tell that its entry is gone.
    std::uint64_t serial = tr.serial + 1;
    tr = Track{};
    tr.serial = serial;
    poseDirty_ = true;
}

void Skeleton::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

std::string Skeleton::getCurrentAnimationName(int index) const {
    if (!data_ || index < 0 || static_cast<std::size_t>(index) >= tracks_.size()) return {};
    const auto& cur = tracks_[index].current;
    return cur ? data_->animations[cur->animation].name : std::string();
}

void Skeleton::setFlippedX(bool f) {
    flipX_ = f;
    poseDirty_ = true;
}

void Skeleton::setFlippedY(bool f) {
    flipY_ = f;
    poseDirty_ = true;
}

bool Skeleton::setSkin(const std::string& name) {
    int s = data_ ? data_->findSkin(name) : -1;
    if (s < 0) {
        log("skeleton " + getFileName() + ": setSkin: no skin '" + name + "'");
        return false;
    }
    // The pose stays valid: the skin only decides which attachment forEachRegion finds for a slot,
    // and that is looked up anew each time.
    skin_ = s;
    return true;
}

// ---------------------------------------------------------------- time

void Skeleton::update(float dtIn) {
    if (!data_) return;
    double dt = static_cast<double>(dtIn) * timeScale_;
    // Written this way round, the test also turns away a NaN. A time scale of zero freezes the
    // tracks, and a negative one does not play backwards.
    if (!(dt > 0)) return;
    auto keep = weak_from_this().lock();  // a listener may remove this node
    // Tracks a listener opens during this step start on the next one.
    const std::size_t count = tracks_.size();
    // The size is tested again on each round as well, because listeners run inside the loop.
    for (std::size_t i = 0; i < count && i < tracks_.size(); ++i) advanceTrack(i, dt);
    poseDirty_ = true;
}

// Tells the listener about a finished pass and returns whether the track still plays the same
// entry. On false the caller must give up its step, because the listener has set or cleared the
// track.
bool Skeleton::fireComplete(std::size_t index, std::uint64_t serial, int animation, int loopCount) {
    if (completeListener_) {
        // The call goes to a copy, so a listener that assigns a new one does not destroy the
        // function it is running in.
        auto listener = completeListener_;  // it may replace itself
        const std::string name = data_->animations[animation].name;
        trap("skeleton completion", [&] { listener(static_cast<int>(index), name, loopCount); });
    }
    return index < tracks_.size() && tracks_[index].serial == serial;
}

// Moves one track on by dt, possibly through several passes and queued entries. A listener may
// open a track and so move the whole list in memory, which is why the track is looked up by index
// again after the listener has run.
void Skeleton::advanceTrack(std::size_t index, double dt) {
    {
        Track& tr = tracks_[index];
        if (tr.from) {
            // The outgoing animation goes on moving while it fades, but its passes are no longer
            // reported.
            tr.from->time += dt;
            tr.mixTime += dt;
            if (!tr.current || tr.mixTime >= tr.current->mix) tr.from.reset();
        }
    }
    double left = dt;
    if (!tracks_[index].current) {
        Track& tr = tracks_[index];
        if (tr.queue.empty()) return;
        tr.idle += left;
        if (tr.idle + kEps < tr.queue.front().delay) return;
        // The time beyond the delay goes to the new entry: with delay 0.5 and an idle clock that
        // reaches 0.53, it starts 0.03 in.
        left = std::max(0.0, tr.idle - tr.queue.front().delay);
        tr.current = tr.queue.front();
        tr.current->time = 0;
        tr.queue.pop_front();
        tr.idle = 0;
        ++tr.serial;
    }
    int events = 0;
    // Each round plays the current entry up to the end of the step or to the start of the next
    // queued entry, whichever comes first, and passes the remaining time on.
    while (events < kMaxEventsPerStep) {
        Track* tr = &tracks_[index];
        const std::uint64_t serial = tr->serial;
        const int anim = tr->current->animation;
        const double dur = data_->animations[anim].duration;
        const double before = tr->current->time, after = before + left;
        const double inf = std::numeric_limits<double>::infinity();
        double nextStart = tr->queue.empty() ? inf : tr->queue.front().delay;
        // The current entry plays up to here in this round. A start time that has already passed
        // must not turn the clock back, hence the outer max.
        double stopAt = std::max(before, std::min(after, nextStart));

        // Passes that end inside this step; the entry's time is set to each end before the listener
        // hears of it, so that what it queues is timed from there.
        auto complete = [&](double at, int loops) {
            tracks_[index].current->time = at;
            tracks_[index].current->loops = loops;
            ++events;
            return fireComplete(index, serial, anim, loops);
        };
        if (dur < kMinPass) {
            // An empty animation is reported once, even when it loops; loops is 0 until then.
            if (tr->current->loops == 0 && !complete(stopAt, 1)) return;
        } else if (tr->current->loop) {
            // Pass ends are multiples of the duration, so no rounding error builds up. With
            // duration 1, a step from 0.9 to 3.2 reports passes 1, 2 and 3. The tolerance keeps a
            // pass from being reported twice: a clock at 0.999995 counts as having ended pass 1
            // already, so it goes on with pass 2.
            for (auto k = static_cast<long long>(std::floor((before + kEps) / dur)) + 1;
                 static_cast<double>(k) * dur <= stopAt + kEps && events < kMaxEventsPerStep; ++k) {
                if (!complete(static_cast<double>(k) * dur, static_cast<int>(k))) return;
            }
        } else if (before + kEps < dur && stopAt + kEps >= dur) {
            // Only the step that crosses the end gets here, so an entry that does not loop is
            // reported once and then holds its last pose.
            if (!complete(dur, 1)) return;
        }

        // The listener may have queued an entry or moved the track list, so both the pointer and
        // the next start are read again. An entry queued from the listener can thus begin within
        // this same step.
        tr = &tracks_[index];
        nextStart = tr->queue.empty() ? inf : tr->queue.front().delay;
        if (nextStart > after + kEps) {
            tr->current->time = after;
            return;
        }
        // Time left for the next entry: if the step ends at 1.3 and the next starts at 1.0, it
        // gets 0.3. If its start had passed before this step, it gets the whole step.
        left = std::max(0.0, after - std::max(nextStart, before));
        Entry next = tr->queue.front();
        tr->queue.pop_front();
        next.time = 0;
        // The mix is looked up at the switch, not when the entry was queued, so a setMix made in
        // between still counts.
        next.mix = mixFor(tr->current, next.animation);
        if (next.mix > 0) {
            tr->from = tr->current;
            // The outgoing clock is set to the moment of the switch, because the listener calls
            // above may have left it at the end of an earlier pass.
            tr->from->time = std::max(nextStart, before);
            tr->mixTime = 0;
        } else {
            tr->from.reset();
        }
        tr->current = next;
        ++tr->serial;
    }
}

// ---------------------------------------------------------------- pose

void Skeleton::resetPose() {
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const auto& b = data_->bones[i];
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY, {}};
    }
    slots_.resize(data_->slots.size());
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i] = {data_->slots[i].attachment, data_->slots[i].color};
}

void Skeleton::setToSetupPose() {
    if (!data_) return;
    resetPose();
    updateWorld();
    // Marking the pose as current keeps the setup pose until a later change. While the skeleton is
    // being updated, the next step lays the tracks over it again.
    poseDirty_ = false;
}

// Moves the present pose towards the animation at the given time: alpha 1 replaces, less goes part
// of the way. With `slots` false only the bones are touched. Each timeline needs at least one key.
void Skeleton::applyAnimation(const skel::Animation& anim, double time, bool loop, float alpha, bool slots) {
    double d = anim.duration;
    // With duration 2 and time 5, a loop shows second 1, and an animation that does not loop stays
    // at 2. The duration check keeps fmod from dividing by zero.
    auto t = static_cast<float>(loop && d >= kMinPass ? std::fmod(time, d) : std::min(time, d));
    using Kind = skel::BoneTimeline::Kind;
    for (const auto& tl : anim.bones) {
        const auto& keys = tl.keys;
        // Before its first key a timeline has no say, so the bone keeps what the setup or a lower
        // track gave it.
        if (t < keys.front().time) continue;
        std::size_t i = segmentOf(keys, t);
        float a = keys[i].a, b = keys[i].b;
        if (i + 1 < keys.size()) {
            float p = progressOf(keys, i, t);
            // Rotation takes the shorter way between keys: from 350 to 10 it turns by +20, not by
            // -340.
            if (tl.kind == Kind::Rotate)
                a += wrapAngle(keys[i + 1].a - a) * p;
            else
                a += (keys[i + 1].a - a) * p, b += (keys[i + 1].b - b) * p;
        }
        // Keys are relative to the setup pose: offsets for rotation, position and shear, factors
        // for scale. With setup x 10, key 5, a pose at 10 and alpha 0.5, x moves to 12.5.
        const auto& setup = data_->bones[tl.bone];
        BonePose& pose = bones_[tl.bone];
        auto blend = [alpha](float& v, float target) { v += (target - v) * alpha; };
        switch (tl.kind) {
            case Kind::Rotate:
                pose.rotation += wrapAngle(setup.rotation + a - pose.rotation) * alpha;
                break;
            case Kind::Translate:
                blend(pose.x, setup.x + a), blend(pose.y, setup.y + b);
                break;
            case Kind::Scale:
                blend(pose.scaleX, setup.scaleX * a), blend(pose.scaleY, setup.scaleY * b);
                break;
            case Kind::Shear:
                blend(pose.shearX, setup.shearX + a), blend(pose.shearY, setup.shearY + b);
                break;
        }
    }
    if (!slots) return;
    for (const auto& tl : anim.attachments) {
        if (t < tl.keys.front().time) continue;
        // Attachments cannot be blended, so the last key reached holds until the next, whatever
        // alpha is.
        slots_[tl.slot].attachment = tl.keys[segmentOf(tl.keys, t)].name;
    }
    for (const auto& tl : anim.colors) {
        const auto& keys = tl.keys;
        if (t < keys.front().time) continue;
        std::size_t i = segmentOf(keys, t);
        skel::Rgba c = keys[i].color;
        if (i + 1 < keys.size()) {
            float p = progressOf(keys, i, t);
            const skel::Rgba& n = keys[i + 1].color;
            c = {c.r + (n.r - c.r) * p, c.g + (n.g - c.g) * p, c.b + (n.b - c.b) * p, c.a + (n.a - c.a) * p};
        }
        skel::Rgba& s = slots_[tl.slot].color;
        // Colour keys are absolute values, unlike bone keys: at alpha 1 the setup colour is
        // replaced, not multiplied.
        s = {s.r + (c.r - s.r) * alpha, s.g + (c.g - s.g) * alpha, s.b + (c.b - s.b) * alpha,
             s.a + (c.a - s.a) * alpha};
    }
}

// Later tracks are laid over earlier ones. A bone that a higher track does not animate keeps the
// pose from below.
void Skeleton::applyTracks() {
    for (const Track& tr : tracks_) {
        if (!tr.current) continue;
        const auto& cur = *tr.current;
        if (tr.from && cur.mix > 0 && tr.mixTime < cur.mix) {
            // The outgoing animation is applied in full, then the incoming one pulls the pose
            // towards itself: with a mix of 0.2 and 0.05 passed, by a quarter. Attachments and
            // slot colours come from one of the two only, and change over at the half.
            auto alpha = static_cast<float>(tr.mixTime / cur.mix);
            applyAnimation(data_->animations[tr.from->animation], tr.from->time, tr.from->loop, 1,
                           alpha < 0.5f);
            applyAnimation(data_->animations[cur.animation], cur.time, cur.loop, alpha, alpha >= 0.5f);
        } else {
            applyAnimation(data_->animations[cur.animation], cur.time, cur.loop, 1, true);
        }
    }
}

// Computes each bone's transform into the skeleton's space. Bones must be listed after their
// parents, because a parent's result is read in the same pass.
void Skeleton::updateWorld() {
    Affine root;
    root.a = flipX_ ? -1.0f : 1.0f;
    root.d = flipY_ ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        BonePose& p = bones_[i];
        const skel::BoneData& bd = data_->bones[i];
        const Affine& parent = bd.parent >= 0 ? bones_[bd.parent].world : root;
        // The two axes turn separately: x by rotation plus shearX, y a quarter turn ahead plus
        // shearY. With no shear they stay at right angles.
        float rx = radians(p.rotation + p.shearX), ry = radians(p.rotation + 90 + p.shearY);
        Affine local{std::cos(rx) * p.scaleX,
                     std::sin(rx) * p.scaleX,
                     std::cos(ry) * p.scaleY,
                     std::sin(ry) * p.scaleY,
                     0,
                     0};
        Affine lin = parent;
        // Only turn and stretch are subject to the inherit mode. The position is taken below
        // through the parent's full transform, so a bone follows its parent's place in every mode.
        lin.tx = lin.ty = 0;
        using skel::Inherit;
        // A bone without a parent counts as Normal, so that the flip held in root reaches it.
        switch (bd.parent < 0 ? Inherit::Normal : bd.inherit) {
            case Inherit::Normal:
                break;
            case Inherit::OnlyTranslation:
                // The flip is put back in, since dropping the parent's transform would also lose
                // it.
                lin = {root.a, 0, 0, root.d, 0, 0};
                break;
            case Inherit::NoRotationOrReflection: {
                // Keep the parent's stretch along its own axes, drop its turn.
                float sx = std::hypot(parent.a, parent.b), sy = std::hypot(parent.c, parent.d);
                lin = {root.a * sx, 0, 0, root.d * sy, 0, 0};
                break;
            }
            case Inherit::NoScale:
            case Inherit::NoScaleOrReflection: {
                float sx = std::hypot(parent.a, parent.b), sy = std::hypot(parent.c, parent.d);
                // Dividing each axis by its length keeps the parent's direction and drops its
                // size. An axis of length zero has no direction and is left as it is.
                if (sx > 0) lin.a /= sx, lin.b /= sx;
                if (sy > 0) lin.c /= sy, lin.d /= sy;
                break;
            }
        }
        Affine w = lin * local;
        Vec2 origin = parent.apply({p.x, p.y});
        w.tx = origin.x;
        w.ty = origin.y;
        p.world = w;
    }
}

// Anything that reads bones_ or slots_ for output has to come through here first. The order
// matters: the tracks change local values, and the transforms are computed from these.
void Skeleton::ensurePose() {
    if (!data_ || !poseDirty_) return;
    resetPose();
    applyTracks();
    updateWorld();
    poseDirty_ = false;
}

std::optional<SkeletonBonePose> Skeleton::getBonePose(std::string_view bone) {
    int i = data_ ? data_->findBone(bone) : -1;
    if (i < 0) return std::nullopt;
    ensurePose();
    const Affine& w = bones_[i].world;
    // The scales are lengths of the axes and therefore never negative; the rotation is that of the
    // x axis alone. All values are in the skeleton's own space, not the scene's.
    return SkeletonBonePose{
        {w.tx, w.ty}, degrees(std::atan2(w.b, w.a)), std::hypot(w.a, w.b), std::hypot(w.c, w.d)};
}

// fn(attachment, region, slot colour, corners bl br tr tl in node space).
template <class Fn>
void Skeleton::forEachRegion(Fn&& fn) {
    if (!data_) return;
    ensurePose();
    // The first skin is the fallback for attachments that the chosen skin lacks, so the data must
    // hold at least one skin.
    const skel::Skin& def = data_->skins.front();
    const skel::Skin& skin = data_->skins[static_cast<std::size_t>(skin_)];
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const SlotPose& slot = slots_[s];
        if (!slot.attachment) continue;
        const skel::Attachment* att = skin.find(static_cast<int>(s), *slot.attachment);
        if (!att) att = def.find(static_cast<int>(s), *slot.attachment);
        if (!att || att->kind != skel::Attachment::Kind::Region) continue;
        const skel::AtlasRegion& r = data_->atlas.regions[att->region];
        if (r.originalWidth <= 0 || r.originalHeight <= 0) continue;
        // The packed part sits inside the original rectangle, which the attachment stretches to its size.
        float sx = att->width / r.originalWidth, sy = att->height / r.originalHeight;
        // Corners before the attachment's own turn, measured from its centre. With attachment
        // width 100, original width 50, packed width 40 and offset 5, sx is 2 and x runs from -40
        // to 40.
        float x0 = -att->width / 2 + r.offsetX * sx, y0 = -att->height / 2 + r.offsetY * sy;
        float x1 = x0 + r.width * sx, y1 = y0 + r.height * sy;
        float rot = radians(att->rotation), cs = std::cos(rot), sn = std::sin(rot);
        Affine local{cs * att->scaleX, sn * att->scaleX, -sn * att->scaleY, cs * att->scaleY, att->x, att->y};
        // Applied from right to left: the attachment's scale, turn and offset first, then the
        // slot's bone.
        Affine m = bones_[data_->slots[s].bone].world * local;
        Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
        fn(*att, r, slot.color, corners);
    }
}

// The box, in node space, around the pictures in the present pose, empty when there are none.
// Fully transparent slots count too, since colour is not looked at.
Rect Skeleton::getSkeletonBounds() {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    forEachRegion([&](const skel::Attachment&, const skel::AtlasRegion&, const skel::Rgba&, const Vec2* c) {
        for (int i = 0; i < 4; ++i) {
            // The first corner starts the box; starting from zero would always draw the node's
            // origin into it.
            if (!any) {
                minX = maxX = c[i].x, minY = maxY = c[i].y;
                any = true;
            }
            minX = std::min(minX, c[i].x), maxX = std::max(maxX, c[i].x);
            minY = std::min(minY, c[i].y), maxY = std::max(maxY, c[i].y);
        }
    });
    return any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
}

void Skeleton::draw(Renderer& renderer, const DrawState& state) {
    Color3B tint = getColor();
    forEachRegion(
        [&](const skel::Attachment& att, const skel::AtlasRegion& r, const skel::Rgba& sc, const Vec2* c) {
            Quad q{{state.world.apply(c[0]), state.world.apply(c[1]), state.world.apply(c[2]),
                    state.world.apply(c[3])}};
            // Node opacity, slot and attachment multiply: 255, 0.5 and 0.5 give 0.25, which
            // channel turns into 64.
            float alpha = static_cast<float>(state.opacity) / 255.0f * sc.a * att.color.a;
            const skel::AtlasPage& page = data_->atlas.pages[static_cast<std::size_t>(r.page)];
            if (!page.texture) {
                renderer.drawPlaceholder(q, r.name, channel(alpha));
                return;
            }
            const Texture& tex = *page.texture;
            float tw = static_cast<float>(std::max(1, tex.width())),
                  th = static_cast<float>(std::max(1, tex.height()));
            UvQuad uv;
            if (!r.rotated) {
                float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.width) / tw, v1 = (r.y + r.height) / th;
                // The bottom corners take the larger v, because quads start at the bottom left
                // while texture coordinates count from the top.
                uv = {{{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
            } else {
                // Stored a quarter turn counter-clockwise: the display's top runs down the stored left edge.
                float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.height) / tw, v1 = (r.y + r.width) / th;
                // Width and height change places in storage: a region shown 30 wide and 10 high
                // takes 10 by 30 pixels of the page, hence r.height in u1 and r.width in v1.
                uv = {{{u1, v1}, {u1, v0}, {u0, v0}, {u0, v1}}};
            }
            Color4B col{channel(static_cast<float>(tint.r) / 255.0f * sc.r * att.color.r),
                        channel(static_cast<float>(tint.g) / 255.0f * sc.g * att.color.g),
                        channel(static_cast<float>(tint.b) / 255.0f * sc.b * att.color.b), channel(alpha)};
            renderer.drawTexture(tex, q, uv, col, isGrey());
        });
}

NodePtr Skeleton::cloneSelf() const {
    auto s = create();
    s->copyNodeProperties(*this);
    s->data_ = data_;
    // The copied tracks keep their clocks and queues, so the clone goes on from the same moment.
    // The completion listener is not copied.
    s->tracks_ = tracks_;
    s->skin_ = skin_;
    s->defaultMix_ = defaultMix_;
    s->mixes_ = mixes_;
    s->timeScale_ = timeScale_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    // Timers do not come along with a clone, so without this call it would stand still.
    if (data_) s->startTimer();
    return s;
}

NodePtr Skeleton::fromLayout(const nlohmann::json& d) {
    std::string jsonName = layout::text(d, "json");
    // A missing name is an error in the layout and throws, while a file that fails to load is only
    // logged below.
    if (jsonName.empty()) throw LayoutError("field 'json' is missing");
    std::string fallbackAtlas = jsonName;
    // Both "hero.json" and "hero" lead to "hero.atlas" unless the layout names an atlas. A name
    // that is nothing but ".json" is not cut down to an empty one.
    if (fallbackAtlas.size() > 5 && fallbackAtlas.ends_with(".json"))
        fallbackAtlas.resize(fallbackAtlas.size() - 5);
    std::string atlasName = layout::text(d, "atlas", fallbackAtlas + ".atlas");
    std::string animation = layout::text(d, "animation");
    bool loop = layout::flag(d, "loop", true);
    // "scale" is the common node field: scaling the node draws the same as loading at that scale, and
    // reading it here as well would apply it twice.
    std::shared_ptr<Skeleton> s;
    try {
        s = createWithFiles(jsonName, atlasName, 1);
    } catch (const SkeletonError& e) {
        log(e.what());
        return create();  // like a missing picture: the layout still builds
    }
    // An unknown animation name is logged by setAnimation, and the skeleton stays in its setup
    // pose.
    if (!animation.empty()) s->setAnimation(0, animation, loop);
    return s;
}

}  // namespace stage
