#include "runtime/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "runtime/quoted.h"
#include "runtime/web_address.h"

namespace rt::web {

namespace {

EM_JS(void, jsFullScreen, (), { Module.page.wantFullScreen(); });
EM_JS(void, jsKeepAwake, (int on), { Module.page.keepAwake(on); });
EM_JS(void, jsCursor, (int hand), { Module.page.setCursor(hand); });
EM_JS(void, jsExit, (int code), { Module.page.exited(code); });
EM_JS(void, jsVolume, (double volume), { Module.page.audio.setVolume(volume); });
EM_JS(void, jsFrameRate, (double rate), { Module.page.audio.setFrameRate(rate); });
EM_JS(void, jsSpeed, (double fraction), { Module.page.audio.setSpeed(fraction); });
EM_JS(void, jsFrameSoundsBegin, (), { Module.page.audio.frameSoundsBegin(); });
EM_JS(void, jsFrameSound, (double clip, const char* file, double seconds, int continued),
      { Module.page.audio.frameSound(clip, UTF8ToString(file), seconds, continued); });
EM_JS(void, jsFrameSoundsEnd, (), { Module.page.audio.frameSoundsEnd(); });
EM_JS(void, jsGeneratedStart, (double channel), { Module.page.audio.generatedStart(channel); });
EM_JS(void, jsGeneratedBlock, (double channel, const float* samples, int frames),
      { Module.page.audio.generatedBlock(channel, samples, frames); });
EM_JS(void, jsGeneratedStop, (double channel), { Module.page.audio.generatedStop(channel); });
EM_JS(void, jsStopAll, (), { Module.page.audio.stopAll(); });
EM_JS(int, jsMicPermission, (), { return Module.page.mic.permission(); });
EM_JS(void, jsMicRequest, (), { Module.page.mic.request(); });
EM_JS(int, jsMicAvailable, (), { return Module.page.mic.available(); });
EM_JS(void, jsMicGain, (double factor), { Module.page.mic.setGain(factor); });
EM_JS(void, jsMicRate, (int rate), { Module.page.mic.setRate(rate); });
EM_JS(int, jsMicStart, (), { return Module.page.mic.start(); });
EM_JS(void, jsMicStop, (), { Module.page.mic.stop(); });
EM_JS(void, jsMicRelease, (), { Module.page.mic.release(); });
EM_JS(void, jsOpen, (const char* url), { Module.page.openPage(UTF8ToString(url)); });
EM_JS(void, jsLog, (const char* line), { Module.page.logLine(UTF8ToString(line)); });

double frameRate = 60;

}  // namespace

void WebPlatform::setDisplayState(DisplayState state) {
    if (state == DisplayState::FullScreenInteractive) jsFullScreen();
}
void WebPlatform::setKeepAwake(bool on) { jsKeepAwake(on); }
void WebPlatform::setCursor(Cursor cursor) { jsCursor(cursor == Cursor::Hand); }
void WebPlatform::exit(int code) {
    exited = true;
    jsExit(code);
}

void WebAudio::setVolume(double volume) {
    volume_ = volume;
    jsVolume(volume);
}

void WebAudio::setFrameRate(double framesPerSecond) {
    if (framesPerSecond > 0) frameRate = framesPerSecond;
    jsFrameRate(frameRate);
}

void WebAudio::setSpeed(double fraction) {
    if (fraction > 0) jsSpeed(fraction);
}

void WebAudio::updateFrameSounds(const std::vector<FrameSoundPlay>& playing) {
    frameSounds_ = playing.size();
    jsFrameSoundsBegin();
    for (const FrameSoundPlay& play : playing) {
        if (!play.sound) continue;
        // From the point of the clip's frame: frame startFrame + k plays from
        // k / frameRate seconds into the sound.
        jsFrameSound(static_cast<double>(play.clipId), play.sound->file.c_str(), play.frameOffset / frameRate,
                     play.continued);
    }
    jsFrameSoundsEnd();
}

ChannelId WebAudio::startGenerated(SampleFeeder feeder) {
    ChannelId id = ++lastChannel_;
    feeders_[id] = std::move(feeder);
    jsGeneratedStart(static_cast<double>(id));
    return id;
}

void WebAudio::stopChannel(ChannelId channel) {
    if (feeders_.erase(channel)) jsGeneratedStop(static_cast<double>(channel));
}

bool WebAudio::feed(ChannelId channel) {
    auto it = feeders_.find(channel);
    if (it == feeders_.end()) return false;
    SampleFeeder feeder = it->second;  // the feeder may stop its own channel
    std::vector<float> block;
    if (feeder) feeder(block);
    if (!feeders_.count(channel)) return false;
    std::size_t frames = block.size() / 2;
    jsGeneratedBlock(static_cast<double>(channel), block.data(), static_cast<int>(frames));
    // After the empty block the page plays out what it holds, then reports
    // the sound complete (course_sound_complete).
    if (frames == 0) feeders_.erase(channel);
    return true;
}

void WebAudio::stopAll() {
    feeders_.clear();
    frameSounds_ = 0;
    jsStopAll();
}

MicPermission WebMicrophone::permission() const {
    switch (jsMicPermission()) {
    case 1: return MicPermission::Granted;
    case 2: return MicPermission::Denied;
    default: return MicPermission::Unknown;
    }
}
void WebMicrophone::requestPermission() { jsMicRequest(); }
bool WebMicrophone::available() const { return jsMicAvailable(); }
// Gain 0..100, 50 unity, as on the desktop.
void WebMicrophone::setGain(double gain) { jsMicGain(std::clamp(gain, 0.0, 100.0) / 50.0); }
void WebMicrophone::setRate(int kiloHertz) { jsMicRate(kiloHertz == 44 ? 44100 : kiloHertz * 1000); }
// Without a granted stream nothing is delivered: the takes are empty.
void WebMicrophone::start() {
    jsMicStart();
    capturing_ = true;
}
void WebMicrophone::stop() {
    capturing_ = false;
    jsMicStop();
}
void WebMicrophone::release() {
    capturing_ = false;
    jsMicRelease();
}

void WebPageOpener::open(const std::string& url) {
    // Said as the desktop's opener says it: what is wrong with the address.
    if (std::optional<std::string> fault = webAddressFault(url)) {
        std::fprintf(stderr, "not opening %s: %s\n", quoted(url).c_str(), fault->c_str());
        return;
    }
    jsOpen(url.c_str());
}

void WebLog::write(const std::string& line) { jsLog(line.c_str()); }

}  // namespace rt::web
