/*
 * Checks an address, starts the opener command on it as a child process and leaves a detached
 * thread to wait for the child. That thread reports a failure through the Waits block, which it
 * shares with the opener object. The block's lock settles the race between a late report and the
 * opener's destruction, and its counter lets waitForOpeners() block until the threads are done.
 */
#include "runtime/device/device_web_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/quoted.h"
#include "runtime/web_address.h"

extern char** environ;

namespace rt::device {

// Shared with the waiting threads, which may outlive the opener.
struct DeviceWebOpener::Waits {
    // Guards the two fields below it that change, `running` and `diagnostics`, and is held while a
    // waiting thread reports.
    std::mutex lock;
    std::condition_variable ended;
    int running = 0;
    Diagnostics* diagnostics = nullptr;  // none once the opener is gone
};

namespace {

// Starts `command url` with its standard streams on /dev/null. The error
// number when it cannot be started (ENOENT: not on the PATH).
int spawnOpener(const std::string& command, const std::string& url, pid_t& pid) {
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp wants writable argument strings, so both are copied. The address stays one
    // argument whatever characters it holds.
    std::string name = command;
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    // The error comes back as the return value, not in errno.
    int error = posix_spawnp(&pid, command.c_str(), &streams, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&streams);
    return error;
}

// What went wrong with an opener that was started, or nothing.
std::optional<std::string> waitFor(pid_t pid, const std::string& command) {
    int status = 0;
    // A signal handled by this thread can interrupt the wait without the child having ended; EINTR
    // therefore just waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return command + " could not be waited for (" + std::strerror(errno) + ")";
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

DeviceWebOpener::DeviceWebOpener(Diagnostics& diagnostics, std::string command)
    : waits_(std::make_shared<Waits>()), command_(std::move(command)) {
    waits_->diagnostics = &diagnostics;
}

DeviceWebOpener::~DeviceWebOpener() {
    // Taking the lock lets a report in progress finish first. Threads that end later find a null
    // pointer and stay silent.
    std::lock_guard<std::mutex> hold(waits_->lock);
    waits_->diagnostics = nullptr;
}

void DeviceWebOpener::open(const std::string& url) {
    // Read without the lock, since the pointer is changed only by the constructor and the
    // destructor.
    Diagnostics& diagnostics = *waits_->diagnostics;
    if (std::optional<std::string> fault = webAddressFault(url)) {
        diagnostics.warning("not opening " + quoted(url) + ": " + *fault);
        return;
    }
    const std::string cannot = "cannot open " + quoted(url) + " in a web browser: ";
    pid_t pid = 0;
    if (int error = spawnOpener(command_, url, pid); error != 0) {
        diagnostics.warning(cannot + (error == ENOENT ? "the system's opener " + command_ + " is not installed"
                                                      : command_ + " cannot be started (" + std::strerror(error) + ")"));
        return;
    }
    {
        std::lock_guard<std::mutex> hold(waits_->lock);
        // Counted before the thread exists, so a waitForOpeners() right after open() cannot see
        // zero too early.
        ++waits_->running;
    }
    // The thread holds its own reference to Waits and copies of the strings, and never `this`,
    // because the opener may be destroyed while the child still runs.
    std::thread([waits = waits_, pid, command = command_, cannot] {
        std::optional<std::string> fault = waitFor(pid, command);
        std::lock_guard<std::mutex> hold(waits->lock);
        if (fault && waits->diagnostics) waits->diagnostics->warning(cannot + *fault);
        // Lowered after the report and under the same lock, so whoever waits for zero knows the
        // warnings are out.
        --waits->running;
        waits->ended.notify_all();
    }).detach();
}

void DeviceWebOpener::waitForOpeners() {
    std::unique_lock<std::mutex> hold(waits_->lock);
    waits_->ended.wait(hold, [&] { return waits_->running == 0; });
}

}  // namespace rt::device
