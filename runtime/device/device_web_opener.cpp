/*
 * Launches a command to show a web address and keeps track of the process until it ends. On the
 * frame thread, open checks the address, drops quick repeats, asks busy under the lock, spawns the
 * command and hands the pid to add. The first add also makes the wake pipe and starts the reaper
 * thread, which sleeps in poll, collects ended processes with waitpid, warns about failures and
 * signals waitForOpeners. The two threads share children and closing under one lock, while
 * lastOpened and saidBusy stay with the frame thread and need none.
 */
#include "runtime/device/device_web_opener.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/host/steady_clock.h"
#include "runtime/quoted.h"
#include "runtime/web_address.h"

extern char** environ;

namespace rt::device {

namespace {

// How often the reaper looks at an opener that it has no pidfd for (a
// kernel without pidfd_open).
constexpr int kPollMilliseconds = 250;

// Starts `command url` with its standard streams on /dev/null. The error
// number when it cannot be started (ENOENT: not on the PATH).
int spawnOpener(const std::string& command, const std::string& url, pid_t& pid) {
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp takes argv as non-const char pointers, so the strings are copied into writable
    // locals that outlive the call.
    std::string name = command;
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    // The error comes back as the return value, not through errno; passing environ lets the opener
    // inherit this process's environment.
    int error = posix_spawnp(&pid, command.c_str(), &streams, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&streams);
    return error;
}

// What went wrong with an opener that has ended, or nothing.
std::optional<std::string> fault(int status, const std::string& command) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFEXITED(status)) {
        // xdg-open's own codes: 3 when it finds no browser to hand over to.
        const int code = WEXITSTATUS(status);
        const char* what = code == 3 ? " found no web browser" : " ended in failure";
        return command + what + " (exit code " + std::to_string(code) + ")";
    }
    if (WIFSIGNALED(status)) return command + " was stopped by signal " + std::to_string(WTERMSIG(status));
    return command + " ended in failure";
}

}  // namespace

struct DeviceWebOpener::Openers {
    struct Child {
        pid_t pid;
        int pidfd;       // -1 when the kernel gives none
        double started;  // on `clock`
        // The start of the warning, naming the address. It is made in open because the reaper no
        // longer has the address when the process ends.
        std::string cannot;
    };

    Diagnostics& diagnostics;
    const std::string command;
    const std::function<double()> clock;

    // Frame thread only.
    std::map<std::string, double> lastOpened;  // address: when, within kRepeatSeconds
    bool saidBusy = false;

    mutable std::mutex lock;
    std::condition_variable ended;
    std::vector<Child> children;  // under lock
    bool closing = false;         // under lock
    // The reaper polls wake[0] and others write to wake[1]. Both stay -1 if the pipe cannot be
    // made, and the reaper then looks on a timer.
    int wake[2] = {-1, -1};       // a byte wakes the reaper
    std::thread reaper;

    Openers(Diagnostics& d, std::string c, std::function<double()> k)
        : diagnostics(d), command(std::move(c)), clock(k ? std::move(k) : host::steadySeconds) {}

    // The order matters: closing is set before the wake-up so that the reaper sees it, and the
    // descriptors are closed after the join because the reaper may still be polling them.
    // Processes still running are left alone.
    ~Openers() {
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        wakeReaper();
        if (reaper.joinable()) reaper.join();
        for (const Child& child : children)
            if (child.pidfd >= 0) ::close(child.pidfd);
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }

    void wakeReaper() {
        if (wake[1] < 0) return;
        const char byte = 1;
        // A failed write may be ignored: the pipe does not block, and when it is full the bytes
        // already in it wake the reaper anyway.
        [[maybe_unused]] ssize_t ignored = ::write(wake[1], &byte, 1);
    }

    // Under lock: whether another opener may start now.
    std::optional<std::string> busy(double now) const {
        // With four openers started 3 seconds ago a fifth is refused. Once they are 10 seconds old
        // they stop counting here, but still count towards the 16 that may run.
        std::size_t starting = 0;
        for (const Child& child : children)
            if (now - child.started < kStartingSeconds) ++starting;
        if (starting >= kStartingMost)
            return std::to_string(starting) + " web pages are still being opened";
        if (children.size() >= kRunningMost)
            return "the openers of " + std::to_string(children.size()) + " web pages are still running";
        return std::nullopt;
    }

    void add(pid_t pid, double now, std::string cannot) {
        // A failed call gives -1, which is stored as it is and makes the reaper poll on a timer.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        std::lock_guard<std::mutex> hold(lock);
        children.push_back({pid, pidfd, now, std::move(cannot)});
        if (!reaper.joinable()) {
            // The pipe is made before the thread starts, since reap reads wake without the lock;
            // it is not changed again while the thread runs.
            if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
            reaper = std::thread([this] { reap(); });
        }
        wakeReaper();
    }

    // The reaper thread: sleeps until an opener ends (its pidfd turns
    // readable), a new one is added, or the opener closes.
    void reap() {
        std::vector<pollfd> waits;
        while (true) {
            waits.clear();
            if (wake[0] >= 0) waits.push_back({wake[0], POLLIN, 0});
            bool blind = wake[0] < 0;
            {
                // The descriptors are copied under the lock so that poll can sleep without it.
                // They stay valid meanwhile, as no other thread closes a pidfd while the reaper
                // runs.
                std::lock_guard<std::mutex> hold(lock);
                if (closing) return;
                for (const Child& child : children) {
                    if (child.pidfd >= 0) waits.push_back({child.pidfd, POLLIN, 0});
                    else blind = true;
                }
            }
            ::poll(waits.data(), waits.size(), blind ? kPollMilliseconds : -1);
            char drained[64];
            // Empties the pipe until the non-blocking read fails; a byte left behind would make
            // the next poll return at once, again and again.
            while (wake[0] >= 0 && ::read(wake[0], drained, sizeof drained) > 0) {
            }
            std::lock_guard<std::mutex> hold(lock);
            if (closing) return;
            for (auto it = children.begin(); it != children.end();) {
                int status = 0;
                // Each child is asked, whatever poll reported, so the same pass serves pidfds and
                // timed looks. WNOHANG gives 0 for one still running.
                const pid_t got = ::waitpid(it->pid, &status, WNOHANG);
                if (got == 0 || (got < 0 && errno == EINTR)) {
                    ++it;
                    continue;
                }
                std::optional<std::string> wrong =
                    got < 0 ? command + " could not be waited for (" + std::strerror(errno) + ")" : fault(status, command);
                // Warned before the child is erased, so waitForOpeners cannot return ahead of the
                // report. The lock is held here, so the diagnostics must not call back into this
                // object.
                if (wrong) diagnostics.warning(it->cannot + *wrong);
                if (it->pidfd >= 0) ::close(it->pidfd);
                it = children.erase(it);
            }
            ended.notify_all();
        }
    }
};

DeviceWebOpener::DeviceWebOpener(Diagnostics& diagnostics, std::string command, std::function<double()> clock)
    : openers_(std::make_unique<Openers>(diagnostics, std::move(command), std::move(clock))) {}

// Defined here because unique_ptr needs the complete Openers type to delete it.
DeviceWebOpener::~DeviceWebOpener() = default;

void DeviceWebOpener::open(const std::string& url) {
    Openers& o = *openers_;
    if (std::optional<std::string> wrong = webAddressFault(url)) {
        o.diagnostics.warning("not opening " + quoted(url) + ": " + *wrong);
        return;
    }
    const double now = o.clock();
    // Dropping old entries keeps the map small and lets the lookup below decide alone: a page
    // opened at 5.0 ignores a tap at 5.9 and opens again at 6.0.
    std::erase_if(o.lastOpened, [&](const auto& opened) { return now - opened.second >= kRepeatSeconds; });
    if (o.lastOpened.count(url)) return;  // a second tap: the page is on its way
    {
        // The lock may be released before the spawn: children are added from this thread alone, so
        // their number can only fall in between.
        std::lock_guard<std::mutex> hold(o.lock);
        if (std::optional<std::string> busy = o.busy(now)) {
            if (!o.saidBusy) o.diagnostics.warning("not opening " + quoted(url) + ": " + *busy);
            o.saidBusy = true;
            return;
        }
    }
    const std::string cannot = "cannot open " + quoted(url) + " in a web browser: ";
    pid_t pid = 0;
    if (int error = spawnOpener(o.command, url, pid); error != 0) {
        o.diagnostics.warning(cannot + (error == ENOENT
                                            ? "the system's opener " + o.command + " is not installed"
                                            : o.command + " cannot be started (" + std::strerror(error) + ")"));
        return;
    }
    // Recorded only after a successful start, so an address that was refused or failed can be
    // tried again at once.
    o.lastOpened[url] = now;
    o.saidBusy = false;
    o.add(pid, now, cannot);
}

void DeviceWebOpener::waitForOpeners() {
    std::unique_lock<std::mutex> hold(openers_->lock);
    openers_->ended.wait(hold, [&] { return openers_->children.empty(); });
}

std::size_t DeviceWebOpener::openersRunning() const {
    std::lock_guard<std::mutex> hold(openers_->lock);
    return openers_->children.size();
}

}  // namespace rt::device
