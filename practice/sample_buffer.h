#pragma once
// A growable run of mono float samples kept in fixed chunks of one second,
// so that growing it never copies what it holds: a take of ten minutes
// costs its own size and one chunk, not the old and the new block at once
// that a doubling array holds while it grows.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace practice {

class SampleBuffer {
public:
    static constexpr std::size_t kChunkSamples = 44'100;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    float operator[](std::size_t i) const { return chunks_[i / kChunkSamples][i % kChunkSamples]; }

    // Appends [first, last) at the end, unchanged.
    void append(const float* first, const float* last) {
        while (first != last) {
            const std::size_t offset = size_ % kChunkSamples;
            if (offset == 0) chunks_.push_back(std::make_unique<float[]>(kChunkSamples));
            const std::size_t n = std::min<std::size_t>(kChunkSamples - offset, static_cast<std::size_t>(last - first));
            std::copy(first, first + n, chunks_.back().get() + offset);
            first += n;
            size_ += n;
        }
    }

private:
    std::vector<std::unique_ptr<float[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace practice
