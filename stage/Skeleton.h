#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/Node.h"
#include "stage/SkeletonData.h"

namespace stage {

struct SkeletonAnimationInfo {
    std::string name;
    float duration = 0;  // seconds: the time of the last key of any timeline
};

// A bone's placement in the node's own space (x right, y up; degrees counter-clockwise).
struct SkeletonBonePose {
    Vec2 position;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

// A skeletal animation from a JSON skeleton and its texture atlas. The skeleton's origin sits at the
// node's position (its content size stays zero, so the anchor point does not move it).
//
// Tracks: each track plays one animation at a time, with a queue behind it. Every step the pose starts
// from the setup pose and the tracks are applied in ascending order, a higher track overriding what it
// keys. Time comes from the engine's clock: the node's own timer, paused while the node is out of the
// running tree and gone once it is cleaned up.
class Skeleton : public Node {
public:
    using CompleteListener = std::function<void(int track, const std::string& animation, int loopCount)>;

    Skeleton();
    ~Skeleton() override;
    // Empty: no data, draws nothing.
    static std::shared_ptr<Skeleton> create();
    // Files through the search paths; the atlas's page pictures beside the atlas. Throws SkeletonError
    // naming the file and the reason (missing file, not JSON, a wrong value, a region the atlas lacks).
    // A page picture that is not there is no error: its regions draw as placeholder boxes.
    static std::shared_ptr<Skeleton> createWithFiles(const std::string& jsonName,
                                                     const std::string& atlasName, float scale = 1);
    static std::shared_ptr<Skeleton> createWithData(std::shared_ptr<const skel::SkeletonData> data);
    std::string_view typeName() const override { return "Skeleton"; }

    bool isLoaded() const { return data_ != nullptr; }
    // The JSON file's name as given (empty when not loaded).
    const std::string& getFileName() const;
    const std::shared_ptr<const skel::SkeletonData>& getData() const { return data_; }

    // Animations, in the order of the file.
    std::vector<std::string> getAnimationNames() const;
    bool hasAnimation(std::string_view name) const;
    std::optional<SkeletonAnimationInfo> findAnimation(std::string_view name) const;

    // Plays `name` on `track` at once, replacing what it played and dropping its queue. An unknown
    // name logs a line and changes nothing (false).
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues `name` on `track`. delay <= 0: it starts when the entry before it ends its pass (a
    // looping entry that is playing: the end of the loop in progress), earlier by -delay; delay > 0:
    // that many seconds after the entry before it started. On an empty track it starts after `delay`.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // The track stops at once, with no completion; the bones it keyed go back to the setup pose.
    void clearTrack(int track = 0);
    void clearTracks();
    // Empty when the track plays nothing (a finished non-looping entry still counts: it holds its
    // last frame).
    std::string getCurrentAnimationName(int track = 0) const;

    // Bones and slots back to the setup pose until the next step of the tracks.
    void setToSetupPose();

    // Blend time when one animation takes over from another on a track.
    void setDefaultMix(float seconds) { defaultMix_ = seconds > 0 ? seconds : 0; }
    float getDefaultMix() const { return defaultMix_; }
    void setMix(const std::string& from, const std::string& to, float seconds);

    // Called after each pass: every loop of a looping entry, once for any other entry.
    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }

    // 1 is normal speed; 0 holds.
    void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }
    float getTimeScale() const { return timeScale_; }

    // Mirror the skeleton around its origin (independent of the node's own scale).
    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Attachments are looked up in this skin first, then in the default skin.
    bool setSkin(const std::string& name);

    // Null when there is no such bone.
    std::optional<SkeletonBonePose> getBonePose(std::string_view bone);
    // The rectangle around the attachments drawn in the current pose, in node space.
    Rect getSkeletonBounds();

    // Steps the tracks by dt seconds of the engine's clock (the node's timer calls it).
    void update(float dt);

    // Layout kind "Skeleton": json, atlas (default: the json's name ending in .atlas), animation, loop.
    static NodePtr fromLayout(const nlohmann::json& desc);

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;

private:
    struct Entry {
        int animation = -1;
        bool loop = false;
        double time = 0;
        double delay = 0;  // queued: start time, on the clock of the entry before it
        double mix = 0;    // seconds to blend from the entry it replaced
        int loops = 0;     // passes completed
    };
    struct Track {
        std::optional<Entry> current;
        std::optional<Entry> from;
        double mixTime = 0;
        std::deque<Entry> queue;
        double idle = 0;           // time since an empty track was given a delayed entry
        std::uint64_t serial = 0;  // changes whenever `current` is replaced
    };
    struct BonePose {
        float x, y, rotation, scaleX, scaleY, shearX, shearY;
        Affine world;
    };
    struct SlotPose {
        std::optional<std::string> attachment;
        skel::Rgba color;
    };

    void startTimer();
    Track* track(int index, const char* what);  // made on first use; null (and a log line) out of range
    int animationIndex(const std::string& name, const char* what) const;
    double mixFor(const std::optional<Entry>& from, int to) const;
    void advanceTrack(std::size_t index, double dt);
    // False when the listener replaced the track's entry.
    bool fireComplete(std::size_t track, std::uint64_t serial, int animation, int loopCount);
    void resetPose();
    void applyTracks();
    void applyAnimation(const skel::Animation& anim, double time, bool loop, float alpha, bool slots);
    void updateWorld();
    void ensurePose();
    template <class Fn>
    void forEachRegion(Fn&& fn);

    std::shared_ptr<const skel::SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
    bool poseDirty_ = true;
    int skin_ = 0;
    float defaultMix_ = 0;
    std::map<std::pair<int, int>, float> mixes_;
    CompleteListener completeListener_;
    float timeScale_ = 1;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace stage
