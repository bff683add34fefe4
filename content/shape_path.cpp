#include "content/shape_path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/path_data.h"

namespace content {
namespace {

struct Box {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(double x, double y) {
        addX(x);
        addY(y);
    }
    // A turn of one coordinate widens the box in that coordinate only.
    void addX(double x) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    void addY(double y) {
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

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

// The box around the segments: every end point and every turn of a curve.
rt::Rect boundsOf(const std::vector<rt::PathSegment>& segments) {
    Box box;
    double x = 0, y = 0;
    for (const rt::PathSegment& s : segments) {
        double t[2];
        switch (s.kind) {
        case rt::PathSegment::Kind::Quadratic:
            for (int i = 0, n = quadraticTurns(x, s.x1, s.x3, t); i < n; ++i) box.addX(quadratic(x, s.x1, s.x3, t[i]));
            for (int i = 0, n = quadraticTurns(y, s.y1, s.y3, t); i < n; ++i) box.addY(quadratic(y, s.y1, s.y3, t[i]));
            break;
        case rt::PathSegment::Kind::Cubic:
            for (int i = 0, n = cubicTurns(x, s.x1, s.x2, s.x3, t); i < n; ++i)
                box.addX(cubic(x, s.x1, s.x2, s.x3, t[i]));
            for (int i = 0, n = cubicTurns(y, s.y1, s.y2, s.y3, t); i < n; ++i)
                box.addY(cubic(y, s.y1, s.y2, s.y3, t[i]));
            break;
        default: break;
        }
        // A close returns to the figure's start, which is in the box already.
        if (s.kind != rt::PathSegment::Kind::Close) box.add(s.x3, s.y3);
        x = s.x3;
        y = s.y3;
    }
    return rt::Rect{box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY};
}

}  // namespace

rt::Result<rt::Rect> pathBounds(std::string_view data) {
    // A package says where its figures start: no empty data, no drawing from
    // an unstated origin.
    std::size_t first = 0;
    while (first < data.size() && (std::isspace(static_cast<unsigned char>(data[first])) || data[first] == ',')) ++first;
    if (first == data.size()) return rt::Error{"empty path data"};
    if (data[first] != 'M' && data[first] != 'm')
        return rt::Error{"path data must begin with M or m at character " + std::to_string(first + 1)};
    auto segments = rt::parsePathData(data);
    if (!segments) return segments.error();
    return boundsOf(segments.value());
}

}  // namespace content
