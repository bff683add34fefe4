/*
 * Counts finished steps and shows them on a stdio stream, as a bar drawn over itself or as one
 * line per step. The count goes up before the style is looked at, so the closing summary has the
 * right figure whatever was drawn. Each redraw starts with a carriage return and is padded to a
 * fixed width, which wipes what a longer text left behind. The destructor finishes the bar, so an
 * early return also leaves a clear line.
 */
#include "tools/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace build {

namespace {

// Falls back to 80 columns when `out` is no terminal or reports 20 or fewer.
std::size_t terminalWidth(std::FILE* out) {
    winsize size{};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
    return 80;
}

// Pads the count so that lines align: 7 of 311 gives "[  7/311]".
std::string counter(int done, int total) {
    const std::string of = std::to_string(total);
    std::string count = std::to_string(done);
    if (count.size() < of.size()) count.insert(0, of.size() - count.size(), ' ');
    return "[" + count + "/" + of + "]";
}

}  // namespace

ProgressStyle progressStyleForStderr(bool quiet) {
    if (::isatty(STDERR_FILENO)) return ProgressStyle::Bar;
    return quiet ? ProgressStyle::Silent : ProgressStyle::Lines;
}

Progress::Progress(ProgressStyle style, int total, std::string task, std::FILE* out)
    : style_(total > 0 ? style : ProgressStyle::Silent), total_(total), task_(std::move(task)), out_(out) {}

Progress::~Progress() { finish(); }

std::string Progress::barText(int done, int total, std::string_view what, std::size_t width) {
    const std::string count = counter(done, total);
    constexpr std::size_t kBarCells = 24;
    // Rounds down: 37 of 311 fills 24 * 37 / 311 = 2 cells.
    const std::size_t filled = total > 0 ? kBarCells * static_cast<std::size_t>(std::clamp(done, 0, total)) /
                                               static_cast<std::size_t>(total)
                                         : 0;
    std::string text = count + " " + std::string(filled, '#') + std::string(kBarCells - filled, '-') + " ";
    if (text.size() < width) text += std::string(what.substr(0, width - text.size()));
    return text.substr(0, width);
}

void Progress::step(std::string_view what) {
    ++done_;
    if (style_ == ProgressStyle::Silent) return;
    if (style_ == ProgressStyle::Lines) {
        std::fprintf(out_, "%s %s %.*s\n", counter(done_, total_).c_str(), task_.c_str(), static_cast<int>(what.size()),
                     what.data());
        std::fflush(out_);
        return;
    }
    // A redraw every few hundredths of a second is plenty, and the last one.
    const auto now = std::chrono::steady_clock::now();
    if (done_ < total_ && now - lastDrawn_ < std::chrono::milliseconds(40)) return;
    lastDrawn_ = now;
    // One column stays free, since a full line could wrap and "\r" would then return to the wrong
    // row.
    const std::size_t width = terminalWidth(out_) - 1;
    std::string text = barText(done_, total_, task_ + " " + std::string(what), width);
    text.resize(width, ' ');
    std::fprintf(out_, "\r%s", text.c_str());
    std::fflush(out_);
}

void Progress::finish() {
    // The destructor calls this again after an explicit finish.
    if (finished_) return;
    finished_ = true;
    if (style_ != ProgressStyle::Bar) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const std::size_t width = terminalWidth(out_) - 1;
    std::fprintf(out_, "\r%s\r", std::string(width, ' ').c_str());
    std::fprintf(out_, "course-build: %s: %d of %d done in %.1f s\n", task_.c_str(), done_, total_, seconds);
    std::fflush(out_);
}

}  // namespace build
