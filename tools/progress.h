#pragma once
// What course-build shows on stderr while it does something slow: a bar
// redrawn in place when stderr is a terminal, otherwise one plain line per
// step ("[ 37/311] lesson 2, line 44"), which reads well in a build log.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace build {

enum class ProgressStyle {
    Bar,     // redrawn in place on a terminal
    Lines,   // one line per step
    Silent,  // nothing
};

// Bar on a terminal; elsewhere Lines, or Silent when the build is quiet.
ProgressStyle progressStyleForStderr(bool quiet);

class Progress {
public:
    // `total` steps of `task` ("speaking"); nothing shows for a total of 0.
    Progress(ProgressStyle style, int total, std::string task, std::FILE* out = stderr);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One step done; `what` names it.
    void step(std::string_view what);
    // Clears the bar and says how long it took (a terminal only).
    void finish();

    // The text of the bar after `done` of `total` steps, `width` columns wide
    // at most.
    static std::string barText(int done, int total, std::string_view what, std::size_t width);

private:
    ProgressStyle style_;
    int total_, done_ = 0;
    std::string task_;
    std::FILE* out_;
    bool finished_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace build
