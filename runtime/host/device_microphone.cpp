/*
 * Records from a capture device and hands the samples to the application as events. The device's
 * callback gates, scales and if need be resamples each block into pending_; pump, called from
 * outside, moves that and any permission answers into the event queue. The lock guards what the
 * callbacks share with the other methods. Capture can be asked for before permission is there:
 * start only notes the wish, and pump opens the device once an answer has granted it.
 */
#include "runtime/host/device_microphone.h"

#include <algorithm>
#include <cmath>

namespace rt::host {

DeviceMicrophone::DeviceMicrophone(EventQueue& events, Diagnostics& diagnostics, std::unique_ptr<CaptureDevice> device,
                                   std::unique_ptr<PermissionBroker> permission)
    : events_(events), diagnostics_(diagnostics), device_(std::move(device)), broker_(std::move(permission)) {}

// The device's callback holds this object, so it is closed before the members go.
DeviceMicrophone::~DeviceMicrophone() { device_->close(); }

MicPermission DeviceMicrophone::permission() const { return broker_->status(); }

void DeviceMicrophone::requestPermission() {
    // The answer is only stored here; pump turns it into an event.
    broker_->request([this](MicPermission answer) {
        std::lock_guard<std::mutex> hold(lock_);
        answers_.push_back(answer);
    });
}

void DeviceMicrophone::setSilenceLevel(double level) {
    std::lock_guard<std::mutex> hold(lock_);
    // A level of 0 switches the silence check off.
    silenceLevel_ = std::clamp(level, 0.0, 100.0);
}

void DeviceMicrophone::setGain(double gain) {
    std::lock_guard<std::mutex> hold(lock_);
    // 50 leaves samples as they are, 100 doubles them and 0 mutes them.
    gain_ = std::clamp(gain, 0.0, 100.0) / 50.0;
}

int DeviceMicrophone::samplesPerSecond(int kiloHertz) {
    switch (kiloHertz) {
    case 44: return 44100;
    case 22: return 22050;
    case 11: return 11025;
    case 5: return 5512;
    // Other rates count as plain thousands, 8 giving 8000; zero or less falls back to 44100.
    default: return kiloHertz > 0 ? kiloHertz * 1000 : 44100;
    }
}

void DeviceMicrophone::setRate(int kiloHertz) {
    int rate = samplesPerSecond(kiloHertz);
    if (rate == rate_) return;
    rate_ = rate;
    // The rate is fixed when the device opens, so a running capture is reopened. open_ must be
    // cleared first, or openDevice would return at once.
    if (open_) {
        device_->close();
        open_ = false;
        openDevice();
    }
}

void DeviceMicrophone::openDevice() {
    // Harmless to call at any time: it does nothing unless capture is wanted, permitted and not
    // yet running.
    if (open_ || !capturing_ || broker_->status() != MicPermission::Granted) return;
    {
        // The resampler is reset before the open, since blocks may arrive as soon as the device
        // runs.
        std::lock_guard<std::mutex> hold(lock_);
        deliveredRate_ = 0;
        primed_ = false;
    }
    open_ = device_->present() && device_->open(rate_, [this](const float* s, std::size_t n) { captured(s, n); });
    if (open_) {
        std::lock_guard<std::mutex> hold(lock_);
        int delivered = device_->deliveredRate();
        // 0 means no resampling: the device delivers the rate asked for, or does not say.
        deliveredRate_ = delivered > 0 && delivered != rate_ ? delivered : 0;
    }
    if (!open_) reportMissing();
}

bool DeviceMicrophone::opens() {
    if (open_) return true;
    // No microphone at all is known before any permission (a browser lists
    // its devices by kind without asking).
    if (!device_->present()) {
        reportMissing();
        return false;
    }
    // Without permission a trial is not possible, so the answer is an optimistic yes.
    if (broker_->status() != MicPermission::Granted) return true;
    // A trial open whose samples are thrown away; it is closed again straight after.
    const bool opened = device_->open(rate_, [](const float*, std::size_t) {});
    if (!opened) {
        reportMissing();
        return false;
    }
    device_->close();
    return true;
}

void DeviceMicrophone::reportMissing() {
    if (reportedMissing_) return;
    diagnostics_.warning("no microphone could be opened; the recorder's takes stay empty");
    reportedMissing_ = true;
}

void DeviceMicrophone::captured(const float* samples, std::size_t count) {
    std::lock_guard<std::mutex> hold(lock_);
    if (silenceLevel_ > 0) {
        // A block whose loudest sample (on the 0..100 scale) stays under the
        // silence level counts as silence and is not delivered.
        float peak = 0;
        for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(samples[i]));
        // Measured before the gain: at level 10, a block peaking at 0.08 counts as 8 and is
        // dropped.
        if (peak * 100 < silenceLevel_) return;
    }
    const auto gain = static_cast<float>(gain_);
    if (deliveredRate_ == 0) {
        for (std::size_t i = 0; i < count; ++i) pending_.push_back(samples[i] * gain);
        return;
    }
    // Between the input samples, linearly; the sample before this block is
    // `last_`, at position 0.
    if (count == 0) return;
    if (!primed_) {
        // The first sample is the first heard (at position 1, samples[0]).
        last_ = samples[0];
        phase_ = 1;
        primed_ = true;
    }
    // Input samples per output sample. From 44100 to 22050 it is 2: a first block of 4 gives
    // positions 1 and 3, that is samples[0] and samples[2], and phase_ ends at 5 - 4 = 1 for the
    // next block.
    const double step = static_cast<double>(deliveredRate_) / rate_;
    const auto n = static_cast<double>(count);
    // Position p lies between samples[p - 1] and samples[p], so it must stay below n; what falls
    // beyond waits for the next block.
    while (phase_ < n) {
        auto i = static_cast<std::size_t>(phase_);
        double t = phase_ - static_cast<double>(i);
        float a = i == 0 ? last_ : samples[i - 1];
        float b = samples[i];
        pending_.push_back(static_cast<float>(a + (b - a) * t) * gain);
        phase_ += step;
    }
    phase_ -= n;
    last_ = samples[count - 1];
}

void DeviceMicrophone::start() {
    // Set before openDevice, which checks it, and kept even if the device cannot open yet.
    capturing_ = true;
    {
        std::lock_guard<std::mutex> hold(lock_);
        pending_.clear();
    }
    openDevice();
}

void DeviceMicrophone::stop() {
    capturing_ = false;
    if (open_) device_->close();
    open_ = false;
    // Nothing reaches the application after the stop, not even what was on
    // its way: it would fall into whatever take comes next.
    std::lock_guard<std::mutex> hold(lock_);
    pending_.clear();
}

void DeviceMicrophone::release() {
    stop();
    broker_->release();
}

void DeviceMicrophone::pump() {
    std::vector<float> block;
    std::vector<MicPermission> answers;
    {
        // Both lists are swapped out so that the rest runs without the lock; openDevice takes it
        // itself and would deadlock otherwise.
        std::lock_guard<std::mutex> hold(lock_);
        block.swap(pending_);
        answers.swap(answers_);
    }
    for (MicPermission answer : answers) {
        PlatformEvent e;
        e.type = PlatformEvent::Type::MicPermission;
        e.permission = answer;
        events_.push(std::move(e));
    }
    // Permission granted while capture was asked for: it starts now.
    if (!answers.empty() && capturing_ && !open_) openDevice();
    if (capturing_ && !block.empty()) {
        PlatformEvent e;
        e.type = PlatformEvent::Type::MicBlock;
        e.samples = std::move(block);
        events_.push(std::move(e));
    }
}

// capturing_ stays set, so samples already pending still go out with the next pump and deviceAdded
// can resume the take.
void DeviceMicrophone::deviceRemoved(std::uint32_t id) {
    if (!open_ || id == 0 || id != device_->id()) return;
    diagnostics_.warning("the microphone went away; the take keeps what it has");
    device_->close();
    open_ = false;
}

void DeviceMicrophone::deviceAdded() {
    if (capturing_ && !open_) openDevice();
}

}  // namespace rt::host
