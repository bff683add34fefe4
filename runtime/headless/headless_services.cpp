/*
 * Stands in for audio devices: the caller drives each step, and sample blocks and channel
 * completions go onto the event queue while pull() returns generated sound directly.
 */
#include "runtime/headless/headless_services.h"

namespace rt {

void HeadlessMicrophone::start() {
    if (!present) return;
    capturing_ = true;
    delivered_ = 0;
}

void HeadlessMicrophone::feed(std::size_t n) {
    if (!capturing_) return;
    PlatformEvent event;
    event.type = PlatformEvent::Type::MicBlock;
    event.samples.resize(n);
    // A float holds whole numbers exactly up to 16777216 (2^24), so sample values stay distinct
    // that far.
    for (float& sample : event.samples) sample = static_cast<float>(++delivered_) / 16777216.0f;
    events_.push(std::move(event));
}

ChannelId HeadlessAudio::startGenerated(SampleFeeder feeder) {
    ChannelId id = ++lastChannel_;
    channels_[id] = Channel{std::move(feeder)};
    return id;
}

void HeadlessAudio::stopChannel(ChannelId channel) {
    if (channels_.erase(channel)) stoppedChannels.push_back(channel);
}

std::vector<float> HeadlessAudio::pull() {
    std::vector<float> block;
    if (channels_.empty()) return block;
    auto newest = std::prev(channels_.end());
    ChannelId id = newest->first;
    SampleFeeder feeder = newest->second.feeder;  // the feeder may stop its own channel
    if (feeder) feeder(block);
    // A feeder that stopped its own channel is already out of the map, so no completion is queued.
    if (block.empty() && channels_.count(id)) {
        channels_.erase(id);
        PlatformEvent event;
        event.type = PlatformEvent::Type::SoundComplete;
        event.channel = id;
        events_.push(std::move(event));
    }
    return block;
}

}  // namespace rt
