/*
 * Speaks a batch by forking worker processes with two pipes each: job indices go down one, and a
 * header with samples or a message comes back on the other. A child inherits the batch through the
 * fork, so an index is enough to name a request. The parent polls the busy workers, reports each
 * answer through the callback and hands that worker the next index. Indices still queued when the
 * run ends are spoken in the calling process.
 */
#include "tools/speech_workers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

namespace build {

namespace {

// A pipe may deliver fewer bytes than asked for, so this loops until `size` bytes are in. End of
// file gives false: that is how a worker learns that no more jobs come, and the parent that a
// worker is gone.
bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// What a worker sends back for one job: this header, then `count` samples
// (status 0) or `count` bytes of a message (status 1).
struct ResultHeader {
    std::uint32_t job = 0;
    std::int32_t status = 0;
    std::int32_t sampleRate = 0;
    std::uint32_t count = 0;
};

// Runs in the child and leaves through _exit, so that exit handlers and static destructors copied
// from the builder by the fork do not run a second time.
[[noreturn]] void workerMain(int jobs, int results, const std::vector<SpeechRequest>& batch) {
    FliteSynthesizer synthesizer;
    std::uint32_t job = 0;
    while (readAll(jobs, &job, sizeof job)) {
        if (job >= batch.size()) break;
        rt::Result<RawSpeech> spoken = synthesizer.speak(batch[job]);
        ResultHeader header;
        header.job = job;
        bool sent;
        if (spoken) {
            const RawSpeech& raw = spoken.value();
            header.sampleRate = raw.sampleRate;
            header.count = static_cast<std::uint32_t>(raw.samples.size());
            sent = writeAll(results, &header, sizeof header) &&
                   writeAll(results, raw.samples.data(), raw.samples.size() * sizeof(std::int16_t));
        } else {
            const std::string& message = spoken.error().message;
            header.status = 1;
            header.count = static_cast<std::uint32_t>(message.size());
            sent = writeAll(results, &header, sizeof header) && writeAll(results, message.data(), message.size());
        }
        if (!sent) break;
    }
    ::_exit(0);
}

// Leaves -1 behind, so a second close does nothing: stop() goes over workers that hand() or hear()
// may have closed already.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string clipped(const std::string& text, std::size_t length) {
    return text.size() <= length ? text : text.substr(0, length) + "...";
}

// The worker processes of one batch and the jobs not yet handed out.
class WorkerPool {
public:
    WorkerPool(const std::vector<SpeechRequest>& batch, const SpokenJob& done) : batch_(batch), done_(done) {
        for (std::size_t i = 0; i < batch.size(); ++i) queue_.push_back(i);
    }
    ~WorkerPool() { stop(); }

    // Forks up to `count` workers; fewer if the system refuses.
    void start(int count) {
        // Output still buffered here would be copied into the children and could be written more
        // than once.
        std::fflush(nullptr);
        for (int w = 0; w < count; ++w)
            if (!fork()) break;
    }

    // Hands out jobs and hears the results until no worker is left busy.
    void run() {
        using SignalHandler = void (*)(int);
        // Writing to a dead worker must fail with an error, which hand() deals with, rather than
        // end the builder by SIGPIPE.
        SignalHandler previous = std::signal(SIGPIPE, SIG_IGN);
        for (Worker& worker : workers_) hand(worker);
        while (pollOnce()) {
        }
        std::signal(SIGPIPE, previous);
    }

    // The jobs no worker took.
    std::deque<std::size_t>& left() { return queue_; }

private:
    struct Worker {
        pid_t pid = -1;
        int jobs = -1;     // the parent writes job numbers here
        int results = -1;  // and reads what was spoken here
        int busyWith = -1;
    };

    bool fork() {
        int jobPipe[2], resultPipe[2];
        if (::pipe(jobPipe) != 0) return false;
        if (::pipe(resultPipe) != 0) {
            ::close(jobPipe[0]);
            ::close(jobPipe[1]);
            return false;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            for (int fd : {jobPipe[0], jobPipe[1], resultPipe[0], resultPipe[1]}) ::close(fd);
            return false;
        }
        if (pid == 0) {
            // The child holds copies of the pipe ends of the workers forked before it. While such
            // a copy of a job pipe's write end is open, the worker reading that pipe gets no end
            // of file when the parent closes its own.
            for (Worker& other : workers_) {
                closeFd(other.jobs);
                closeFd(other.results);
            }
            ::close(jobPipe[1]);
            ::close(resultPipe[0]);
            workerMain(jobPipe[0], resultPipe[1], batch_);
        }
        ::close(jobPipe[0]);
        ::close(resultPipe[1]);
        Worker worker;
        worker.pid = pid;
        worker.jobs = jobPipe[1];
        worker.results = resultPipe[0];
        workers_.push_back(worker);
        return true;
    }

    // An index leaves the queue only once it is written, so a job whose worker has died stays in
    // front for another worker or the calling process. With the queue empty, closing the job pipe
    // lets the worker end.
    void hand(Worker& worker) {
        if (queue_.empty()) {
            closeFd(worker.jobs);
            return;
        }
        const auto job = static_cast<std::uint32_t>(queue_.front());
        if (!writeAll(worker.jobs, &job, sizeof job)) {
            closeFd(worker.jobs);
            closeFd(worker.results);
            return;
        }
        queue_.pop_front();
        worker.busyWith = static_cast<int>(job);
    }

    // One wait for results; false when nothing is left to wait for.
    bool pollOnce() {
        std::vector<pollfd> polled;
        std::vector<Worker*> polledWorkers;
        for (Worker& worker : workers_)
            if (worker.results >= 0 && worker.busyWith >= 0) {
                polled.push_back({worker.results, POLLIN, 0});
                // The pointers hold because workers_ does not change size while run() is going.
                polledWorkers.push_back(&worker);
            }
        if (polled.empty()) return false;
        if (::poll(polled.data(), polled.size(), -1) < 0) return errno == EINTR;
        // A dead worker shows up here too, as a hang-up; hear() then meets end of file and reports
        // its job as failed.
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (polled[i].revents != 0) hear(*polledWorkers[i]);
        return true;
    }

    // Reads one whole answer, blocking until it is all in; an answer may be larger than the pipe
    // holds, so the worker's write can depend on this read. A result is reported only after its
    // last byte has arrived, so a short read leads to the one error below and never to two reports
    // for a job.
    void hear(Worker& worker) {
        const auto job = static_cast<std::size_t>(worker.busyWith);
        worker.busyWith = -1;
        ResultHeader header;
        bool ok = readAll(worker.results, &header, sizeof header) && header.job == job;
        if (ok && header.status == 0) {
            RawSpeech raw;
            raw.sampleRate = header.sampleRate;
            raw.samples.resize(header.count);
            ok = readAll(worker.results, raw.samples.data(), raw.samples.size() * sizeof(std::int16_t));
            if (ok) done_(job, std::move(raw));
        } else if (ok) {
            std::string message(header.count, '\0');
            ok = readAll(worker.results, message.data(), message.size());
            if (ok) done_(job, rt::Error{message});
        }
        if (!ok) {
            done_(job, rt::Error{"the synthesizer stopped while speaking \"" + clipped(batch_[job].text, 60) + "\""});
            closeFd(worker.jobs);
            closeFd(worker.results);
            return;
        }
        hand(worker);
    }

    void stop() {
        // The pipes of all workers are closed before the first wait, so that idle workers end side
        // by side.
        for (Worker& worker : workers_) {
            closeFd(worker.jobs);
            closeFd(worker.results);
        }
        for (Worker& worker : workers_) {
            int status = 0;
            while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        workers_.clear();
    }

    const std::vector<SpeechRequest>& batch_;
    const SpokenJob& done_;
    std::deque<std::size_t> queue_;
    std::vector<Worker> workers_;
};

}  // namespace

void speakInWorkers(const std::vector<SpeechRequest>& batch, int workers, FliteSynthesizer& here, const SpokenJob& done) {
    WorkerPool pool(batch, done);
    // At least one worker, but no more than there are requests: 8 workers for 3 requests give 3,
    // and 0 workers give 1. With 1 nothing is forked and the whole queue is spoken below.
    const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), batch.size()));
    if (count > 1) {
        pool.start(count);
        pool.run();
    }
    // Holds just the indices that were never handed over; a job that failed in a worker has been
    // reported and is not tried again.
    std::deque<std::size_t> left = std::move(pool.left());
    for (std::size_t job : left) done(job, here.speak(batch[job]));
}

}  // namespace build
