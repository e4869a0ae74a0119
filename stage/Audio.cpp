/*
 * Turns a file name into a SoundRequest with its full path and hands it to the current backend,
 * which plays it, ignores it or records it. The backend is chosen on first use: SDL_mixer if the
 * device opens, the silent one if not, unless one was installed before. An effect's handle comes
 * from the backend that started it and means nothing to the next one. The silent backend gives out
 * handles by the same rule as the mixer, and the recorder builds on it, so callers take the same
 * paths without a device.
 */
#include "stage/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unordered_map>

#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"

namespace stage {

// Counts 0, 1, 2 and so on; a request without a path gets -1 and uses up no number.
int SilentAudio::playEffect(const SoundRequest& request) {
    return request.fullPath.empty() ? -1 : next_++;
}

// Leaves handle at -1, which is how music entries stay; playEffect fills it in for effects.
PlayedSound RecordingAudio::record(const SoundRequest& r) {
    PlayedSound p;
    p.file = r.file;
    p.time = Director::instance().getTime();
    p.loop = r.loop;
    p.found = !r.fullPath.empty();
    p.music = r.music;
    return p;
}

// The entry is stored after the handle is known, so a missing file is listed with found false and
// handle -1.
int RecordingAudio::playEffect(const SoundRequest& request) {
    PlayedSound p = record(request);
    p.handle = SilentAudio::playEffect(request);
    played_.push_back(p);
    return p.handle;
}

bool RecordingAudio::playMusic(const SoundRequest& request) {
    played_.push_back(record(request));
    return SilentAudio::playMusic(request);
}

std::vector<std::string> RecordingAudio::effectFiles() const {
    std::vector<std::string> out;
    for (const auto& p : played_)
        if (!p.music) out.push_back(p.file);
    return out;
}

// The handle counter in SilentAudio is not reset: after handles 0 and 1, the first effect
// following a clear gets 2.
void RecordingAudio::clear() {
    played_.clear();
    stopped_.clear();
    stopAlls_ = 0;
    musicStops_ = 0;
}

namespace {

// Keeps each loaded effect under its full path until destruction, and one piece of music at a
// time. The three flags note how far open() got, so the destructor undoes just that much.
class MixerAudio : public AudioBackend {
public:
    bool open(std::string* why) {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(why);
            ownsSubsystem_ = true;
        }
        // A missing MP3 decoder is only logged, since WAV files can still play.
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
            log(std::string("audio: no MP3 decoder: ") + Mix_GetError());
        mixInit_ = true;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return fail(why);
        opened_ = true;
        Mix_AllocateChannels(kChannels);
        channelHandle_.assign(kChannels, -1);
        return true;
    }

    // Playback halts before its data is freed, and chunks and music are freed while the mixer is
    // still open. The subsystem is shut down only if open() started it.
    ~MixerAudio() override {
        if (opened_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
            if (music_) Mix_FreeMusic(music_);
            Mix_CloseAudio();
        }
        if (mixInit_) Mix_Quit();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "SDL_mixer"; }

    // A file is loaded once and then found in chunks_. A failed load is not kept, so the next
    // request tries the file again.
    int playEffect(const SoundRequest& r) override {
        if (r.fullPath.empty()) return -1;
        Mix_Chunk* chunk = nullptr;
        if (auto it = chunks_.find(r.fullPath); it != chunks_.end()) {
            chunk = it->second;
        } else {
            // The stream is closed here: SDL_mixer forgets to free it when it cannot read the format.
            SDL_RWops* rw = SDL_RWFromFile(r.fullPath.c_str(), "rb");
            chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!chunk) {
                log("audio: cannot play " + r.file + ": " + Mix_GetError());
                return -1;
            }
            chunks_[r.fullPath] = chunk;
        }
        // The first -1 asks for a free channel; with all 16 busy the call fails and the new sound
        // is dropped. As loop count, -1 repeats without end and 0 plays once.
        int ch = Mix_PlayChannel(-1, chunk, r.loop ? -1 : 0);
        if (ch < 0 || ch >= static_cast<int>(channelHandle_.size())) {
            log("audio: cannot play " + r.file + ": " + Mix_GetError());
            return -1;
        }
        // Channels are reused; the handle names this playing, so an old handle cannot stop a new sound.
        int handle = next_++;
        channelHandle_[static_cast<std::size_t>(ch)] = handle;
        return handle;
    }

    // A sound that ended by itself leaves its handle in the slot until the channel is reused,
    // hence the check that the channel is still playing.
    void stopEffect(int handle) override {
        if (handle < 0) return;
        for (std::size_t ch = 0; ch < channelHandle_.size(); ++ch) {
            if (channelHandle_[ch] != handle) continue;
            channelHandle_[ch] = -1;
            if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
        }
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        channelHandle_.assign(channelHandle_.size(), -1);
    }

    // The old music ends before the new file is loaded, so a failed load leaves silence. A piece
    // that loads but does not start is freed by the second stopMusic.
    bool playMusic(const SoundRequest& r) override {
        if (r.fullPath.empty()) return false;
        stopMusic();
        music_ = Mix_LoadMUS(r.fullPath.c_str());
        if (!music_ || Mix_PlayMusic(music_, r.loop ? -1 : 0) != 0) {
            log("audio: cannot play music " + r.file + ": " + Mix_GetError());
            stopMusic();
            return false;
        }
        return true;
    }

    void stopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

private:
    static constexpr int kChannels = 16;

    // SDL_mixer reports its errors through SDL's own, so this serves every step of open().
    bool fail(std::string* why) {
        if (why) *why = SDL_GetError();
        return false;
    }

    bool ownsSubsystem_ = false;
    bool mixInit_ = false;
    bool opened_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // Indexed by channel: the handle last started there, or -1 after a stop.
    std::vector<int> channelHandle_;
    Mix_Music* music_ = nullptr;
    int next_ = 0;
};

}  // namespace

// On failure m is destroyed on return, which undoes the steps that had succeeded.
std::unique_ptr<AudioBackend> openMixerAudio(std::string* why) {
    auto m = std::make_unique<MixerAudio>();
    if (!m->open(why)) return nullptr;
    return m;
}

Audio& Audio::instance() {
    // Never destroyed, like the director: sounds may be asked for during the destruction of others.
    static Audio* audio = new Audio();
    return *audio;
}

// useDevice leaves some backend in place in either case, so the pointer is set when it is
// dereferenced.
AudioBackend& Audio::backend() {
    if (!backend_) useDevice();
    return *backend_;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

AudioBackend& Audio::useDevice() {
    backend_.reset();  // a device held by the old backend is closed before it is opened again
    std::string why;
    backend_ = openMixerAudio(&why);
    if (!backend_) {
        log("audio: no sound device (" + why + "); sounds are silent");
        backend_ = std::make_unique<SilentAudio>();
    }
    return *backend_;
}

// The reference is good only until another backend is installed, which destroys the recorder.
RecordingAudio& Audio::useRecorder() {
    auto rec = std::make_unique<RecordingAudio>();
    RecordingAudio& ref = *rec;
    instance().setBackend(std::move(rec));
    return ref;
}

// A missing file still yields a request, with an empty path, so that the recorder can list it. The
// log line depends on the isPopupNotify setting.
SoundRequest Audio::request(const std::string& file, bool loop, bool music) const {
    SoundRequest r;
    r.file = file;
    r.fullPath = FileUtils::instance().fullPathForFilename(file);
    r.loop = loop;
    r.music = music;
    if (r.fullPath.empty() && FileUtils::instance().isPopupNotify()) log("audio: missing file " + file);
    return r;
}

int Audio::playEffect(const std::string& file, bool loop) {
    return backend().playEffect(request(file, loop, false));
}

void Audio::stopEffect(int handle) {
    backend().stopEffect(handle);
}

void Audio::stopAllEffects() {
    backend().stopAllEffects();
}

bool Audio::playMusic(const std::string& file, bool loop) {
    return backend().playMusic(request(file, loop, true));
}

void Audio::stopMusic() {
    backend().stopMusic();
}

}  // namespace stage
