#pragma once
// A first-in first-out run of stereo frames with a fixed capacity. Not
// locked: its owner guards it.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace rt::host {

class SampleFifo {
public:
    explicit SampleFifo(std::size_t capacityFrames = 0) : data_(capacityFrames * 2) {}

    std::size_t size() const { return size_; }  // frames held
    std::size_t capacity() const { return data_.size() / 2; }
    std::size_t space() const { return capacity() - size_; }
    void clear() { head_ = size_ = 0; }
    void reserve(std::size_t frames) {
        if (frames <= capacity()) return;
        std::vector<float> grown(frames * 2);
        std::size_t n = size_;
        pop(grown.data(), n);
        data_.swap(grown);
        head_ = 0;
        size_ = n;
    }

    // Appends up to space() frames; returns how many went in.
    std::size_t push(const float* frames, std::size_t count) {
        count = std::min(count, space());
        std::size_t cap = capacity();
        std::size_t tail = (head_ + size_) % cap;
        for (std::size_t i = 0; i < count; ++i) {
            data_[2 * tail] = frames[2 * i];
            data_[2 * tail + 1] = frames[2 * i + 1];
            if (++tail == cap) tail = 0;
        }
        size_ += count;
        return count;
    }

    // Adds up to `count` frames, times `gain`, onto `out`, and drops them.
    std::size_t mixInto(float* out, std::size_t count, float gain) {
        count = std::min(count, size_);
        std::size_t cap = capacity();
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] += data_[2 * head_] * gain;
            out[2 * i + 1] += data_[2 * head_ + 1] * gain;
            if (++head_ == cap) head_ = 0;
        }
        size_ -= count;
        if (size_ == 0) head_ = 0;
        return count;
    }

    std::size_t pop(float* out, std::size_t count) {
        count = std::min(count, size_);
        std::size_t cap = capacity();
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] = data_[2 * head_];
            out[2 * i + 1] = data_[2 * head_ + 1];
            if (++head_ == cap) head_ = 0;
        }
        size_ -= count;
        if (size_ == 0) head_ = 0;
        return count;
    }

private:
    std::vector<float> data_;
    std::size_t head_ = 0, size_ = 0;
};

}  // namespace rt::host
