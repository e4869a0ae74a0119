#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

// One request to play a sound, as the backend sees it.
struct SoundRequest {
    std::string file;      // as asked for
    std::string fullPath;  // empty when the file is not in the search paths
    bool loop = false;
    bool music = false;
};

// What the recorder keeps of each request.
struct PlayedSound {
    std::string file;
    double time = 0;  // the action clock (Director::getTime) when it was asked for
    bool loop = false;
    bool found = false;
    bool music = false;
    int handle = -1;
};

// Makes the sound, or pretends to. Requests come on the event thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // A handle >= 0, unique for this backend, or -1 when nothing plays (a request without a full path
    // never plays).
    virtual int playEffect(const SoundRequest& request) = 0;
    // Stale handles are ignored.
    virtual void stopEffect(int handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual bool playMusic(const SoundRequest& request) = 0;
    virtual void stopMusic() = 0;
};

// Plays nothing and answers as if it had: where no sound device opens, the game behaves the same.
class SilentAudio : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    int playEffect(const SoundRequest& request) override;
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    bool playMusic(const SoundRequest& request) override { return !request.fullPath.empty(); }
    void stopMusic() override {}

private:
    int next_ = 0;
};

// Silent, and lists every request, found or not, with the action-clock time it came at.
class RecordingAudio : public SilentAudio {
public:
    std::string_view name() const override { return "recorder"; }
    int playEffect(const SoundRequest& request) override;
    void stopEffect(int handle) override { stopped_.push_back(handle); }
    void stopAllEffects() override { ++stopAlls_; }
    bool playMusic(const SoundRequest& request) override;
    void stopMusic() override { ++musicStops_; }

    const std::vector<PlayedSound>& played() const { return played_; }
    // The files of the effects asked for, in order.
    std::vector<std::string> effectFiles() const;
    const std::vector<int>& stoppedHandles() const { return stopped_; }
    int stopAllCount() const { return stopAlls_; }
    int musicStopCount() const { return musicStops_; }
    void clear();

private:
    PlayedSound record(const SoundRequest& request);
    std::vector<PlayedSound> played_;
    std::vector<int> stopped_;
    int stopAlls_ = 0;
    int musicStops_ = 0;
};

// SDL_mixer on the sound device (MP3 and WAV). Null, with the reason in `why`, when no device opens.
std::unique_ptr<AudioBackend> openMixerAudio(std::string* why);

// Sound effects and music for the whole program. Files are found through the search paths; a file
// that is not there logs one line and plays nothing (-1), and callers report it their own way.
class Audio {
public:
    static Audio& instance();

    // A handle for stopEffect (>= 0), or -1 when nothing could play.
    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int handle);
    void stopAllEffects();
    bool playMusic(const std::string& file, bool loop = true);
    void stopMusic();

    // The first use opens the device (useDevice) unless a backend was set.
    AudioBackend& backend();
    // Null: the device is opened again at the next use.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // SDL_mixer when a device opens; otherwise the silent backend, after one log line.
    AudioBackend& useDevice();
    // Installs a fresh recorder and hands it back (tests).
    static RecordingAudio& useRecorder();

private:
    Audio() = default;
    SoundRequest request(const std::string& file, bool loop, bool music) const;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace stage
