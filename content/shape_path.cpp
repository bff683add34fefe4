#include "content/shape_path.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace content {
namespace {

struct Box {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// std::from_chars for a double, in its plain decimal form ([-]digits[.digits]
// [e[+-]digits]). libc++ (the web build's) has no floating-point from_chars,
// so there the same grammar is matched by hand and the span read by strtod;
// infinities and NaNs, which the callers refuse anyway, are not matched.
std::from_chars_result readDouble(const char* begin, const char* end, double& out) {
#if defined(_LIBCPP_VERSION)
    auto digits = [&](const char* p) {
        while (p != end && std::isdigit(static_cast<unsigned char>(*p))) ++p;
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
        if (after != exponent) p = after;
    }
    std::string span(begin, p);
    out = std::strtod(span.c_str(), nullptr);
    return {p, std::errc()};
#else
    return std::from_chars(begin, end, out);
#endif
}

double quadratic(double a, double b, double c, double t) {
    double u = 1 - t;
    return u * u * a + 2 * u * t * b + t * t * c;
}
double cubic(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Parameters in (0, 1) where one coordinate of a curve turns.
int quadraticTurns(double a, double b, double c, double out[1]) {
    double denominator = a - 2 * b + c;
    if (denominator == 0) return 0;
    double t = (a - b) / denominator;
    if (t <= 0 || t >= 1) return 0;
    out[0] = t;
    return 1;
}
int cubicTurns(double a, double b, double c, double d, double out[2]) {
    // Derivative / 3: (b-a)(1-t)^2 + 2(c-b)(1-t)t + (d-c)t^2 = qa t^2 + qb t + qc.
    double qa = (b - a) - 2 * (c - b) + (d - c);
    double qb = 2 * ((c - b) - (b - a));
    double qc = b - a;
    int n = 0;
    auto keep = [&](double t) {
        if (t > 0 && t < 1) out[n++] = t;
    };
    if (std::abs(qa) < 1e-12) {
        if (qb != 0) keep(-qc / qb);
        return n;
    }
    double discriminant = qb * qb - 4 * qa * qc;
    if (discriminant < 0) return 0;
    double root = std::sqrt(discriminant);
    keep((-qb + root) / (2 * qa));
    keep((-qb - root) / (2 * qa));
    return n;
}

class PathReader {
public:
    explicit PathReader(std::string_view data) : data_(data) {}

    rt::Result<rt::Rect> run() {
        skipSeparators();
        if (at_ == data_.size()) return rt::Error{"empty path data"};
        char command = 0;
        while (true) {
            skipSeparators();
            if (at_ == data_.size()) break;
            char c = data_[at_];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                if (std::string_view("MLHVCQZmlhvcqz").find(c) == std::string_view::npos)
                    return fail("unknown path command '" + std::string(1, c) + "'");
                if (!hasPoint_ && c != 'M' && c != 'm') return fail("path data must begin with M or m");
                command = c;
                ++at_;
                if (c == 'Z' || c == 'z') {
                    x_ = startX_;
                    y_ = startY_;
                    continue;
                }
            } else if (command == 0) {
                return fail("path data must begin with M or m");
            } else if (command == 'Z' || command == 'z') {
                return fail("a number after Z");
            }
            if (!step(command)) return fail(error_);
            // Numbers after a move-to are line-tos.
            if (command == 'M') command = 'L';
            if (command == 'm') command = 'l';
        }
        if (!hasPoint_) return rt::Error{"empty path data"};
        return rt::Rect{box_.minX, box_.minY, box_.maxX - box_.minX, box_.maxY - box_.minY};
    }

private:
    rt::Error fail(const std::string& what) const {
        return rt::Error{what + " at character " + std::to_string(at_ + 1)};
    }

    void skipSeparators() {
        while (at_ < data_.size() && (std::isspace(static_cast<unsigned char>(data_[at_])) || data_[at_] == ',')) ++at_;
    }

    bool number(double& out) {
        skipSeparators();
        const char* begin = data_.data() + at_;
        const char* end = data_.data() + data_.size();
        if (begin != end && *begin == '+') ++begin;  // from_chars takes no plus sign
        auto [next, ec] = readDouble(begin, end, out);
        if (ec != std::errc() || !std::isfinite(out)) {
            error_ = "a number expected";
            return false;
        }
        at_ = static_cast<std::size_t>(next - data_.data());
        return true;
    }

    bool numbers(double* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!number(out[i])) return false;
        return true;
    }

    bool step(char command) {
        bool relative = std::islower(static_cast<unsigned char>(command));
        double ox = relative ? x_ : 0, oy = relative ? y_ : 0;
        double v[6];
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!numbers(v, 2)) return false;
            x_ = startX_ = ox + v[0];
            y_ = startY_ = oy + v[1];
            hasPoint_ = true;
            box_.add(x_, y_);
            return true;
        case 'L':
            if (!numbers(v, 2)) return false;
            x_ = ox + v[0];
            y_ = oy + v[1];
            box_.add(x_, y_);
            return true;
        case 'H':
            if (!numbers(v, 1)) return false;
            x_ = ox + v[0];
            box_.add(x_, y_);
            return true;
        case 'V':
            if (!numbers(v, 1)) return false;
            y_ = oy + v[0];
            box_.add(x_, y_);
            return true;
        case 'Q': {
            if (!numbers(v, 4)) return false;
            double cx = ox + v[0], cy = oy + v[1], ex = ox + v[2], ey = oy + v[3];
            double t[1];
            for (int i = 0, n = quadraticTurns(x_, cx, ex, t); i < n; ++i) addX(quadratic(x_, cx, ex, t[i]));
            for (int i = 0, n = quadraticTurns(y_, cy, ey, t); i < n; ++i) addY(quadratic(y_, cy, ey, t[i]));
            x_ = ex;
            y_ = ey;
            box_.add(x_, y_);
            return true;
        }
        case 'C': {
            if (!numbers(v, 6)) return false;
            double c1x = ox + v[0], c1y = oy + v[1], c2x = ox + v[2], c2y = oy + v[3], ex = ox + v[4], ey = oy + v[5];
            double t[2];
            for (int i = 0, n = cubicTurns(x_, c1x, c2x, ex, t); i < n; ++i)
                addX(cubic(x_, c1x, c2x, ex, t[i]));
            for (int i = 0, n = cubicTurns(y_, c1y, c2y, ey, t); i < n; ++i)
                addY(cubic(y_, c1y, c2y, ey, t[i]));
            x_ = ex;
            y_ = ey;
            box_.add(x_, y_);
            return true;
        }
        }
        return false;
    }

    // A turn of one coordinate widens the box in that coordinate only.
    void addX(double x) {
        box_.minX = std::min(box_.minX, x);
        box_.maxX = std::max(box_.maxX, x);
    }
    void addY(double y) {
        box_.minY = std::min(box_.minY, y);
        box_.maxY = std::max(box_.maxY, y);
    }

    std::string_view data_;
    std::size_t at_ = 0;
    double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
    bool hasPoint_ = false;
    Box box_;
    std::string error_;
};

}  // namespace

rt::Result<rt::Rect> pathBounds(std::string_view data) { return PathReader(data).run(); }

}  // namespace content
