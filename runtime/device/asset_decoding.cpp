/*
 * Streams each sound through one reused buffer, keeping only its rate, channels and frame count,
 * and hands pictures to the PNG check. Jobs are dealt to threads from a shared counter; each sound
 * decode has its own source and buffer.
 */
#include "runtime/device/asset_decoding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

#include "runtime/device/sndfile_source.h"
#include "runtime/png/png_picture.h"

namespace rt::device {

Result<DecodedSound> DesktopAssetDecoder::decodeSound(const std::string& file, double atMostSeconds) const {
    Result<std::unique_ptr<SoundSource>> opened = openSoundSource(file);
    if (!opened) return opened.error();
    SoundSource& source = *opened.value();
    DecodedSound decoded;
    decoded.rate = source.sampleRate();
    decoded.channels = source.channels();
    // One read's frames, whatever the channel count: 64 KiB of floats.
    const std::int64_t chunk = std::max<std::int64_t>(1, 16384 / decoded.channels);
    std::vector<float> samples(static_cast<std::size_t>(chunk * decoded.channels));
    const double bound = std::ceil(std::max(atMostSeconds, 0.0) * double(decoded.rate));
    while (true) {
        std::int64_t got = source.read(samples.data(), chunk);
        if (got <= 0) break;
        // Tested only once a read has brought frames, so a file ending right at the bound leaves
        // `more` false. One second of 44,100 Hz stereo: six full reads of 8,192 make 49,152; a
        // seventh with data sets `more`, uncounted.
        if (double(decoded.frames) >= bound) {
            decoded.more = true;
            break;
        }
        decoded.frames += got;
    }
    return decoded;
}

Result<DecodedPicture> DesktopAssetDecoder::decodePicture(const std::string& file) const {
    return png::decodePicture(file);
}

void DesktopAssetDecoder::forEach(std::size_t count, const std::function<void(std::size_t)>& job) const {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each fetch_add yields a different index, so no job runs twice.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) job(i);
    };
    // All on workers: the thread that asks only waits.
    const std::size_t threads = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::exception&) {
            break;  // no more threads to be had: the ones running share the rest
        }
    }
    // With no worker started the caller runs every job itself; a count of 0 ends at once.
    if (workers.empty()) work();
    // Workers hold `next` and `job` by reference, so they must finish before this returns.
    for (std::thread& worker : workers) worker.join();
}

}  // namespace rt::device
