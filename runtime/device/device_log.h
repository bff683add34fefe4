#pragma once
// The debug log on a desktop. Its lines ("SOUND_COMPLETE") are for whoever
// debugs the content, not for the learner's terminal: they go to the file
// that COURSE_DEBUG_LOG names, appended one a line, and nowhere when it is
// unset.
//
// The frame thread only queues a line; a writer thread of the log's own
// opens the file (when the first line comes) and writes. A file may be a
// pipe that nobody reads, or a full disk, so nothing the file does can hold
// a frame: the queue is bounded, the file is opened and written without
// blocking. The log is whole or dropped, never written with gaps: when the
// file cannot be opened or written, or is not read as fast as lines come,
// one message says so, and every later line is dropped. A name that holds a
// line break is refused at once. A line that holds one is written with it
// escaped (\n), so that each line of the file is one line written.

#include <memory>
#include <string>

#include "runtime/debug_log.h"
#include "runtime/diagnostics.h"

namespace rt::device {

inline constexpr const char* kDebugLogVariable = "COURSE_DEBUG_LOG";

class DeviceLog final : public DebugLog {
public:
    // Lines waiting for the writer, in bytes: about 50,000 lines of
    // "SOUND_COMPLETE", when the content writes one every few seconds.
    static constexpr std::size_t kQueuedBytes = 1 << 20;

    // The file from the environment, read now.
    explicit DeviceLog(Diagnostics& diagnostics);
    DeviceLog(Diagnostics& diagnostics, std::string path);
    // Writes what is queued, as far as the file takes it without waiting.
    ~DeviceLog() override;
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    // Never blocks.
    void write(const std::string& line) override;

    // Blocks until every line queued so far is written or dropped (tests).
    void flush();

private:
    struct Writer;
    std::unique_ptr<Writer> writer_;  // none when no file is chosen
};

}  // namespace rt::device
