#include "runtime/host/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt::host {

namespace {
constexpr std::size_t kIdleSourcesKept = 8;
// The most frames a device asks for at once that render() stretches without
// growing its buffers (a larger request is served in pieces).
constexpr std::size_t kStretchBlock = 4096;
// How much of a sound is fed to its stretcher at a time.
constexpr std::size_t kStretchFeed = 512;
}  // namespace

Mixer::Mixer(SoundOpener opener, TimeStretchMaker stretch, Diagnostics& diagnostics)
    : opener_(std::move(opener)), makeStretch_(std::move(stretch)), diagnostics_(diagnostics) {
    scratch_.resize(std::max(kStreamAhead, kStreamChunk) * 2);
    stretchIn_.resize(kStretchFeed * 2);
    stretchOut_.resize(kStretchBlock * 2);
}

Mixer::~Mixer() = default;

void Mixer::setFrameRate(double framesPerSecond) {
    if (framesPerSecond > 0) frameRate_ = framesPerSecond;
}

void Mixer::setSpeed(double fraction) {
    if (!(fraction > 0)) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (fraction == speed_) return;
    speed_ = fraction;
    if (stretching_) return;
    // The first change: every sound from now on is stretched, the ones
    // playing now from the frame they stand on, without a break.
    stretching_ = true;
    for (auto& [clip, track] : tracks_) track.stretch = makeStretch_();
}

void Mixer::setVolume(double volume) {
    std::lock_guard<std::mutex> hold(lock_);
    volume_ = static_cast<float>(volume);
    volumeSet_ = volume;
}

double Mixer::volume() const {
    std::lock_guard<std::mutex> hold(lock_);
    return volumeSet_;
}

void Mixer::updateFrameSounds(const std::vector<FrameSoundPlay>& playing) {
    ++updates_;
    std::set<std::uint64_t> now;
    waiting_.clear();
    for (const FrameSoundPlay& play : playing) {
        if (play.sound == nullptr) continue;
        if (arrival_ && !arrival_(play.sound->file)) {
            // Not started, and not counted as playing: once the file is in,
            // the clip's sound starts from the frame it then stands on.
            waiting_.insert(play.sound->file);
            continue;
        }
        if (now.size() >= kSoundingMost) {
            if (!saidTooMany_) {
                const std::string message = "more than " + std::to_string(kSoundingMost) +
                                            " clips sound at once; the ones past them are not heard";
                diagnostics_.warning(message);
            }
            saidTooMany_ = true;
            break;
        }
        now.insert(play.clipId);
        Source& source = sources_[play.clipId];
        source.lastUsed = updates_;
        if (source.file != play.sound->file) {
            source.file = play.sound->file;
            source.stream.reset();
            source.lastOffset = -1;
            std::shared_ptr<SharedSoundFile> file = files_[source.file].lock();
            if (!file) {
                auto opened = opener_(source.file);
                if (opened) {
                    file = std::make_shared<SharedSoundFile>(std::move(opened).value());
                    files_[source.file] = file;
                } else if (reportedFiles_.insert(source.file).second) {
                    // Once per file: the clip plays on silent.
                    diagnostics_.warning(opened.error().message);
                }
            }
            if (file) source.stream = std::make_unique<SoundStream>(file->reader());
        }
        const auto expected = static_cast<std::int64_t>(std::llround(play.frameOffset * kOutputRate / frameRate_));
        const std::int64_t loopLength =
            play.loopFrames > 0 ? static_cast<std::int64_t>(std::llround(play.loopFrames * kOutputRate / frameRate_)) : 0;
        bool wasPlaying = playingClips_.count(play.clipId) != 0;
        // The same frame again (the list is handed over after every event as
        // well as every tick) is no new start.
        bool sameFrame = wasPlaying && play.frameOffset == source.lastOffset;
        // Nor is the wrap of a sound that comes round: it was buffered ahead.
        bool cameRound = wasPlaying && loopLength > 0 && loopLength == source.loopLength && play.frameOffset == 0 &&
                         source.lastOffset == play.loopFrames - 1;
        bool start = !wasPlaying || (!play.continued && !sameFrame && !cameRound);
        if (!start && source.stream) {
            std::int64_t position;
            {
                std::lock_guard<std::mutex> hold(lock_);
                position = tracks_[play.clipId].position;
            }
            // A stalled main loop leaves the sound ahead until the loop has
            // run the ticks it owes; that mends itself. A sound that comes
            // round may already be into its next turn, or not yet.
            std::int64_t ahead = position - expected;
            if (loopLength > 0) {
                ahead = ((ahead % loopLength) + loopLength) % loopLength;
                if (ahead > loopLength / 2) ahead -= loopLength;
            }
            double lead = static_cast<double>(ahead) * frameRate_ / kOutputRate;
            if (lead < -kSkewBehind || lead > kSkewAhead) start = true;
        }
        if (loopLength != source.loopLength) {
            // Taken up from the next start: a sound that comes round only
            // from now on is buffered on from there.
            source.loopLength = loopLength;
            start = true;
        }
        source.lastOffset = play.frameOffset;
        if (start) restart(play.clipId, source, expected);
    }
    // Clips no longer listed fall silent at once.
    for (std::uint64_t clip : playingClips_) {
        if (now.count(clip)) continue;
        std::lock_guard<std::mutex> hold(lock_);
        auto it = tracks_.find(clip);
        if (it != tracks_.end()) {
            it->second.active = false;
            it->second.fifo.clear();
        }
    }
    playingClips_ = std::move(now);
    if (waiting_.empty()) lastPlaying_.clear();
    else lastPlaying_ = playing;
    evictIdleSources();
}

void Mixer::restart(std::uint64_t clipId, Source& source, std::int64_t position) {
    ++seeks_;
    {
        std::lock_guard<std::mutex> hold(lock_);
        Track& track = tracks_[clipId];
        track.active = true;
        track.fifo.clear();
        track.position = position;
        track.positionPart = 0;
        track.deficit = 0;
        track.loopLength = source.loopLength;
        track.streamEnded = source.stream == nullptr;
        if (stretching_) {
            if (!track.stretch) track.stretch = makeStretch_();
            track.stretch->clear();
        }
    }
    if (!source.stream) return;
    source.stream->seek(position);
    source.readAt = position;
    // The first piece is decoded at once, so that the sound starts with the
    // next buffer the device takes (a fifth of a second: more than a slow
    // frame of the main loop); the main loop buffers the rest.
    topUp(clipId, source, 2 * kStreamChunk);
}

void Mixer::topUp(std::uint64_t clipId, Source& source, std::size_t most) {
    std::size_t want;
    std::uint64_t drop;
    {
        std::lock_guard<std::mutex> hold(lock_);
        Track& track = tracks_[clipId];
        if (!track.active || track.streamEnded) return;
        drop = track.deficit;
        // Topped up once down to half, in one long read rather than a short
        // one every frame: clips that share a file move it for each read.
        // Half is where framesUntilRefill() wakes the main loop, but the
        // device takes whole buffers: woken there, the main loop may find up
        // to a buffer still held above half, and that is topped up too
        // rather than waking again for the rest of the buffer.
        std::size_t held = track.fifo.size();
        want = held > kStreamAhead / 2 + kDeviceBufferMost ? 0
                                                           : std::min({kStreamAhead - held, track.fifo.space(), most});
    }
    // What the device already missed is skipped, so that the sound stays
    // where its clip is.
    std::uint64_t dropped = 0;
    while (dropped < drop) {
        std::size_t n = readOn(source, scratch_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(drop - dropped, kStreamChunk)));
        if (n == 0) break;
        dropped += n;
    }
    std::size_t got = 0;
    while (got < want) {
        std::size_t n = readOn(source, scratch_.data() + got * 2, std::min(want - got, kStreamChunk));
        if (n == 0) break;
        got += n;
    }
    std::lock_guard<std::mutex> hold(lock_);
    Track& track = tracks_[clipId];
    track.deficit -= std::min<std::uint64_t>(track.deficit, dropped);
    track.fifo.push(scratch_.data(), got);
    if (source.loopLength == 0 && source.stream->ended()) track.streamEnded = true;
}

// Up to `frames` of the sound from where its stream stands. One that comes
// round goes on from its start at the end of each turn; a file shorter than
// its turn is followed by silence to the turn's end, as its clip plays it.
std::size_t Mixer::readOn(Source& source, float* out, std::size_t frames) {
    if (source.loopLength == 0) return static_cast<std::size_t>(source.stream->read(out, static_cast<std::int64_t>(frames)));
    std::size_t got = 0;
    while (got < frames) {
        if (source.readAt >= source.loopLength) {
            source.stream->seek(0);
            source.readAt = 0;
        }
        auto want = static_cast<std::int64_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames - got),
                                                                    source.loopLength - source.readAt));
        std::int64_t n = source.stream->ended() ? 0 : source.stream->read(out + got * 2, want);
        if (n == 0) {
            std::fill(out + got * 2, out + (got + static_cast<std::size_t>(want)) * 2, 0.0f);
            n = want;
        }
        got += static_cast<std::size_t>(n);
        source.readAt += n;
    }
    return got;
}

void Mixer::evictIdleSources() {
    std::size_t idle = sources_.size() - std::min(sources_.size(), playingClips_.size());
    while (idle > kIdleSourcesKept) {
        auto oldest = sources_.end();
        for (auto it = sources_.begin(); it != sources_.end(); ++it) {
            if (playingClips_.count(it->first)) continue;
            if (oldest == sources_.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == sources_.end()) break;
        {
            std::lock_guard<std::mutex> hold(lock_);
            tracks_.erase(oldest->first);
        }
        sources_.erase(oldest);
        --idle;
    }
    std::erase_if(files_, [](const auto& file) { return file.second.expired(); });
}

std::size_t Mixer::soundFilesOpen() const {
    return static_cast<std::size_t>(
        std::count_if(files_.begin(), files_.end(), [](const auto& file) { return !file.second.expired(); }));
}

std::size_t Mixer::bufferedBytes() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::size_t bytes = 0;
    for (const auto& [clip, track] : tracks_) bytes += track.fifo.capacity() * 2 * sizeof(float);
    return bytes;
}

ChannelId Mixer::startGenerated(SampleFeeder feeder) {
    ChannelId id = ++lastChannel_;
    feeders_[id] = Feeder{std::move(feeder), false};
    std::lock_guard<std::mutex> hold(lock_);
    generated_[id];
    return id;
}

void Mixer::stopChannel(ChannelId channel) {
    feeders_.erase(channel);
    std::lock_guard<std::mutex> hold(lock_);
    generated_.erase(channel);
}

std::optional<std::size_t> Mixer::framesUntilRefill() const {
    std::optional<std::size_t> soonest;
    auto consider = [&](std::size_t frames) { soonest = std::min(soonest.value_or(frames), frames); };
    auto above = [](std::size_t held, std::size_t mark) { return held > mark ? held - mark : 0; };
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [clip, track] : tracks_)
        if (track.active && !track.streamEnded && playingClips_.count(clip))
            consider(above(track.fifo.size(), kStreamAhead / 2));
    for (const auto& [id, channel] : generated_)
        consider(channel.dry ? channel.fifo.size() : above(channel.fifo.size(), kGeneratedAhead / 2));
    return soonest;
}

void Mixer::pump(EventQueue& events) {
    if (!waiting_.empty() &&
        std::any_of(waiting_.begin(), waiting_.end(), [&](const std::string& file) { return arrival_(file); })) {
        std::vector<FrameSoundPlay> playing = std::move(lastPlaying_);
        updateFrameSounds(playing);
    }
    for (auto& [clip, source] : sources_)
        if (source.stream && playingClips_.count(clip)) topUp(clip, source, kStreamAhead);

    std::vector<float> block;
    for (auto it = feeders_.begin(); it != feeders_.end();) {
        ChannelId id = it->first;
        Feeder& feeder = it->second;
        std::size_t held;
        {
            std::lock_guard<std::mutex> hold(lock_);
            held = generated_[id].fifo.size();
        }
        while (!feeder.dry && held < kGeneratedAhead) {
            block.clear();
            feeder.feeder(block);
            if (block.size() < 2) {
                feeder.dry = true;
                std::lock_guard<std::mutex> hold(lock_);
                generated_[id].dry = true;
                break;
            }
            std::size_t frames = block.size() / 2;
            std::lock_guard<std::mutex> hold(lock_);
            Generated& g = generated_[id];
            g.fifo.reserve(g.fifo.size() + frames);
            g.fifo.push(block.data(), frames);
            held = g.fifo.size();
        }
        bool playedOut = false;
        if (feeder.dry) {
            std::lock_guard<std::mutex> hold(lock_);
            auto g = generated_.find(id);
            playedOut = g == generated_.end() || g->second.fifo.size() == 0;
            if (playedOut && g != generated_.end()) generated_.erase(g);
        }
        if (playedOut) {
            PlatformEvent done;
            done.type = PlatformEvent::Type::SoundComplete;
            done.channel = id;
            events.push(std::move(done));
            it = feeders_.erase(it);
        } else {
            ++it;
        }
    }
}

void Mixer::render(float* out, std::size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    {
        std::lock_guard<std::mutex> hold(lock_);
        const float gain = volume_;
        for (auto& [clip, track] : tracks_) {
            if (!track.active) continue;
            if (track.stretch) {
                for (std::size_t done = 0; done < frames; done += kStretchBlock)
                    renderStretched(track, out + 2 * done, std::min(kStretchBlock, frames - done), gain);
                continue;
            }
            std::size_t n = track.fifo.mixInto(out, frames, gain);
            if (n < frames && !track.streamEnded) track.deficit += frames - n;
            track.position += static_cast<std::int64_t>(frames);
            if (track.loopLength > 0) track.position %= track.loopLength;
        }
        for (auto& [id, g] : generated_) g.fifo.mixInto(out, frames, gain);
    }
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    rendered_.fetch_add(frames, std::memory_order_acq_rel);
}

// Audio thread, under lock_. The stretcher is fed the sound as it needs it;
// the sound's position moves by the speed for each frame played, which is
// what the stretched sound holds, so the playhead and the sound keep step.
void Mixer::renderStretched(Track& track, float* out, std::size_t frames, float gain) {
    TimeStretch& stretch = *track.stretch;
    stretch.setTempo(speed_);
    while (stretch.ready() < frames) {
        std::size_t n = track.fifo.pop(stretchIn_.data(), kStretchFeed);
        if (n == 0) break;
        stretch.put(stretchIn_.data(), n);
    }
    std::size_t got = stretch.take(stretchOut_.data(), frames);
    for (std::size_t i = 0; i < got; ++i) {
        out[2 * i] += stretchOut_[2 * i] * gain;
        out[2 * i + 1] += stretchOut_[2 * i + 1] * gain;
    }
    double moved = track.positionPart + static_cast<double>(frames) * speed_;
    double whole = std::floor(moved);
    track.positionPart = moved - whole;
    track.position += static_cast<std::int64_t>(whole);
    if (track.loopLength > 0) track.position %= track.loopLength;
    if (got < frames && !track.streamEnded)
        track.deficit += static_cast<std::uint64_t>(std::llround(static_cast<double>(frames - got) * speed_));
}

std::int64_t Mixer::soundPosition(std::uint64_t clipId) const {
    if (!playingClips_.count(clipId)) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = tracks_.find(clipId);
    return it == tracks_.end() || !it->second.active ? -1 : it->second.position;
}

}  // namespace rt::host
