#include "runtime/device/device_log.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "runtime/quoted.h"

namespace rt::device {

namespace {

std::string fromEnvironment() {
    const char* path = std::getenv(kDebugLogVariable);
    return path ? path : "";
}

// How long the writer waits at a time for a pipe to take more, before it
// looks whether the log is closing.
constexpr int kWaitMilliseconds = 100;

}  // namespace

struct DeviceLog::Writer {
    Diagnostics& diagnostics;
    const std::string path;

    std::mutex lock;
    std::condition_variable changed;
    std::string queued;      // lines waiting, each with its '\n'
    bool writing = false;    // the writer holds lines taken from `queued`
    bool dropped = false;    // the log has failed: every line is dropped
    bool closing = false;
    std::thread thread;      // started by the first line
    int fd = -1;             // the writer's own

    Writer(Diagnostics& d, std::string p) : diagnostics(d), path(std::move(p)) {}

    ~Writer() {
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
        if (fd >= 0) ::close(fd);
    }

    // Under `lock`. Says once why the log is dropped.
    void drop(const std::string& why) {
        if (dropped) return;
        dropped = true;
        queued.clear();
        diagnostics.warning(std::string("the debug log ") + kDebugLogVariable + "=" + quoted(path) +
                            " cannot be written (" + why + "); its lines are dropped");
    }

    void queue(const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        if (dropped) return;
        if (queued.size() + line.size() + 1 > kQueuedBytes) {
            drop("it is not read as fast as lines come");
            return;
        }
        queued += line;
        queued += '\n';
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        changed.notify_all();
    }

    // The writer thread.
    void run() {
        // A pipe whose reader has gone answers EPIPE to this thread alone,
        // instead of ending the program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        std::unique_lock<std::mutex> hold(lock);
        while (true) {
            changed.wait(hold, [&] { return closing || (!queued.empty() && !dropped); });
            if (queued.empty() || dropped) return;
            std::string lines;
            lines.swap(queued);
            writing = true;
            hold.unlock();
            std::string fault = writeOut(lines, pipe);
            hold.lock();
            writing = false;
            if (!fault.empty()) drop(fault);
            changed.notify_all();
        }
    }

    // Opens the file if need be and writes `lines`; what went wrong, or "".
    // Waits for a pipe to take more only while the log is not closing.
    std::string writeOut(const std::string& lines, const sigset_t& pipe) {
        if (fd < 0) {
            // O_NONBLOCK: a pipe that nobody reads fails at once (ENXIO)
            // instead of waiting for a reader.
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
            if (fd < 0) return errno == ENXIO ? "no program reads the pipe" : std::strerror(errno);
        }
        std::size_t done = 0;
        while (done < lines.size()) {
            ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (closing) return "the pipe is full and the program ends";
                    if (dropped) return "";  // the frame thread found the queue full
                }
                pollfd wait{fd, POLLOUT, 0};
                ::poll(&wait, 1, kWaitMilliseconds);
                continue;
            }
            const int error = n < 0 ? errno : EIO;
            if (error == EPIPE) {
                // Take the signal this thread blocked, so it is not left waiting.
                timespec now{0, 0};
                sigtimedwait(&pipe, nullptr, &now);
                return "the program that read the pipe has gone";
            }
            return std::strerror(error);
        }
        return "";
    }
};

DeviceLog::DeviceLog(Diagnostics& diagnostics) : DeviceLog(diagnostics, fromEnvironment()) {}

DeviceLog::DeviceLog(Diagnostics& diagnostics, std::string path) {
    if (path.empty()) return;
    if (path.find_first_of("\n\r") != std::string::npos) {
        diagnostics.warning(std::string("the debug log ") + kDebugLogVariable + "=" + quoted(path) +
                            " is refused: a file name holds no line break; its lines are dropped");
        return;
    }
    writer_ = std::make_unique<Writer>(diagnostics, std::move(path));
}

DeviceLog::~DeviceLog() = default;

// One entry stays one line of the file: a line break it holds is written
// as \n (\r), and so a backslash as \\.
void DeviceLog::write(const std::string& line) {
    if (!writer_) return;
    if (line.find_first_of("\n\r\\") == std::string::npos) {
        writer_->queue(line);
        return;
    }
    std::string escaped;
    for (char c : line) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else if (c == '\\') escaped += "\\\\";
        else escaped += c;
    }
    writer_->queue(escaped);
}

void DeviceLog::flush() {
    if (!writer_) return;
    std::unique_lock<std::mutex> hold(writer_->lock);
    writer_->changed.wait(hold, [&] { return writer_->dropped || (writer_->queued.empty() && !writer_->writing); });
}

}  // namespace rt::device
