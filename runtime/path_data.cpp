/*
 * Turns path text into a list of absolute segments in one pass, or into an error that gives the
 * character reached. run() settles which command applies, step() reads its operands through
 * number(), and add() appends the segment and moves the current point. The read position, current
 * point and figure start all live in the reader, so parsePathData() makes a new one for each text.
 */
#include "runtime/path_data.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace rt {

namespace {

// std::from_chars for a double, in its plain decimal form ([-]digits[.digits]
// [e[+-]digits]). libc++ (the web build's) has no floating-point from_chars,
// so there the same grammar is matched by hand and the span read by strtod;
// infinities and NaNs, which the reader refuses anyway, are not matched.
std::from_chars_result readDouble(const char* begin, const char* end, double& out) {
#if defined(_LIBCPP_VERSION)
    auto digits = [&](const char* p) {
        while (p != end && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        // Returns p unchanged when no digit is there; the callers compare the two to tell.
        return p;
    };
    const char* p = begin;
    if (p != end && *p == '-') ++p;
    const char* integer = p;
    p = digits(p);
    bool any = p != integer;
    if (p != end && *p == '.') {
        const char* fraction = p + 1;
        const char* after = digits(fraction);
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." alone is not.
        if (any || after != fraction) {
            any = true;
            p = after;
        }
    }
    if (!any) return {begin, std::errc::invalid_argument};
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (exponent != end && (*exponent == '+' || *exponent == '-')) ++exponent;
        const char* after = digits(exponent);
        // An exponent without digits is left unread: "1e" reads as 1, and run() then refuses the
        // "e" as an unknown command.
        if (after != exponent) p = after;
    }
    std::string span(begin, p);
    out = std::strtod(span.c_str(), nullptr);
    return {p, std::errc()};
#else
    return std::from_chars(begin, end, out);
#endif
}

// The numbers each command takes; -1 for a letter that is no command.
int operandCount(char command) {
    switch (command) {
    case 'M': case 'm': case 'L': case 'l': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'Q': case 'q': return 4;
    case 'Z': case 'z': return 0;
    default: return -1;
    }
}

class PathReader {
public:
    explicit PathReader(std::string_view data) : data_(data) {}

    Result<std::vector<PathSegment>> run() {
        char command = 0;
        while (true) {
            skipSeparators();
            if (at_ == data_.size()) break;
            const char c = data_[at_];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                if (operandCount(c) < 0) return fail("unknown path command '" + std::string(1, c) + "'");
                command = c;
                ++at_;
            } else if (command == 0) {
                return fail("a number without a command");
            } else if (command == 'Z' || command == 'z') {
                // Z takes no operands, so step() would consume nothing here and the loop would
                // never end.
                return fail("a number after Z");
            }
            if (!step(command)) return fail("a number expected");
            // Numbers after a move-to are line-tos.
            if (command == 'M') command = 'L';
            if (command == 'm') command = 'l';
        }
        return std::move(segments_);
    }

private:
    Error fail(const std::string& what) const { return Error{what + " at character " + std::to_string(at_ + 1)}; }

    void skipSeparators() {
        while (at_ < data_.size() && (std::isspace(static_cast<unsigned char>(data_[at_])) || data_[at_] == ',')) ++at_;
    }

    bool number(double& out) {
        skipSeparators();
        const char* begin = data_.data() + at_;
        const char* end = data_.data() + data_.size();
        if (begin != end && *begin == '+') ++begin;  // from_chars takes no plus sign
        auto [next, ec] = readDouble(begin, end, out);
        // at_ moves past the number only on success, so the error points to where the number
        // should begin. The finite check also refuses 1e999, which strtod turns into infinity.
        if (ec != std::errc() || !std::isfinite(out)) return false;
        at_ = static_cast<std::size_t>(next - data_.data());
        return true;
    }

    void add(PathSegment::Kind kind, double x1, double y1, double x2, double y2, double x3, double y3) {
        segments_.push_back({kind, x1, y1, x2, y2, x3, y3});
        x_ = x3;
        y_ = y3;
    }

    bool step(char command) {
        const bool relative = std::islower(static_cast<unsigned char>(command));
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        double v[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < operandCount(command); ++k)
            if (!number(v[k])) return false;
        // All operands of a relative command count from the point before it: at (10, 10), "q 5 0
        // 10 0" has its control point at (15, 10) and ends at (20, 10).
        const double ox = relative ? x_ : 0, oy = relative ? y_ : 0;
        // Drawing without a move starts from the origin.
        if (upper != 'M' && upper != 'Z' && segments_.empty()) add(PathSegment::Kind::Move, 0, 0, 0, 0, 0, 0);
        using Kind = PathSegment::Kind;
        switch (upper) {
        case 'M':
            add(Kind::Move, 0, 0, 0, 0, ox + v[0], oy + v[1]);
            startX_ = x_;
            startY_ = y_;
            break;
        case 'L': add(Kind::Line, 0, 0, 0, 0, ox + v[0], oy + v[1]); break;
        case 'H': add(Kind::Line, 0, 0, 0, 0, ox + v[0], y_); break;
        case 'V': add(Kind::Line, 0, 0, 0, 0, x_, oy + v[0]); break;
        case 'Q': add(Kind::Quadratic, ox + v[0], oy + v[1], 0, 0, ox + v[2], oy + v[3]); break;
        case 'C': add(Kind::Cubic, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]); break;
        // Closing moves the current point back to the figure's start: after "M 10 10 l 5 0 z", "l
        // 0 5" ends at (10, 15).
        case 'Z': add(Kind::Close, 0, 0, 0, 0, startX_, startY_); break;
        }
        return true;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view data_;
    std::size_t at_ = 0;
    // The end of the last segment, and the point of the last M or m; both begin at the origin, so
    // a leading "m" acts like "M".
    double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
    std::vector<PathSegment> segments_;
};

}  // namespace

Result<std::vector<PathSegment>> parsePathData(std::string_view data) { return PathReader(data).run(); }

}  // namespace rt
