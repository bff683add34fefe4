/*
 * Turns SVG path data into a list of absolute move, line, cubic and close segments. parseSvgPath
 * takes one command with its operands on each turn, reading through a Scanner that holds the
 * position in the text. The current point, the subpath's start and the last command letter carry
 * over between turns. Any error ends the parse with a message and no segments.
 */
#include "runtime/device/svg_path.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace rt::device {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view data) : data_(data) {}

    void skipSeparators() {
        while (pos_ < data_.size() && (std::isspace(static_cast<unsigned char>(data_[pos_])) || data_[pos_] == ','))
            ++pos_;
    }
    bool atEnd() {
        skipSeparators();
        return pos_ >= data_.size();
    }
    // Judges by the first character alone: a lone "-" passes here and is then refused by number().
    bool atNumber() {
        skipSeparators();
        if (pos_ >= data_.size()) return false;
        char c = data_[pos_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Neither this nor advance checks the end, so atEnd must have returned false just before.
    char peek() const { return data_[pos_]; }
    void advance() { ++pos_; }
    std::size_t position() const { return pos_; }

    // One number in the SVG grammar: sign, digits, one decimal point, exponent.
    bool number(double& out) {
        skipSeparators();
        // The extent of the number is found first and converted after. Numbers may touch, as SVG
        // allows: "10-5" reads as 10 and -5, "1.5.5" as 1.5 and .5. On failure pos_ stays at the
        // number's start, which is the offset the error then shows.
        std::size_t start = pos_;
        std::size_t i = pos_;
        if (i < data_.size() && (data_[i] == '-' || data_[i] == '+')) ++i;
        bool digits = false;
        while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i]))) { ++i; digits = true; }
        if (i < data_.size() && data_[i] == '.') {
            ++i;
            while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i]))) { ++i; digits = true; }
        }
        if (!digits) return false;
        // An exponent counts only if a digit follows; otherwise the "e" is left for the next read.
        if (i < data_.size() && (data_[i] == 'e' || data_[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < data_.size() && (data_[e] == '-' || data_[e] == '+')) ++e;
            if (e < data_.size() && std::isdigit(static_cast<unsigned char>(data_[e]))) {
                while (e < data_.size() && std::isdigit(static_cast<unsigned char>(data_[e]))) ++e;
                i = e;
            }
        }
        // from_chars refuses a leading '+'.
        std::size_t from = start + (data_[start] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(data_.data() + from, data_.data() + i, out);
        // A value beyond a double's range, such as 1e999, fails here.
        if (ec != std::errc() || end != data_.data() + i) return false;
        pos_ = i;
        return true;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Gives the numbers one use of a command takes, or -1 for a letter this parser does not support,
// arcs (A) and the smooth curves (S, T) among them.
int operandCount(char command) {
    switch (std::toupper(static_cast<unsigned char>(command))) {
    case 'M': case 'L': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'Q': return 4;
    case 'Z': return 0;
    default: return -1;
    }
}

}  // namespace

Result<std::vector<PathSegment>> parseSvgPath(std::string_view data) {
    std::vector<PathSegment> out;
    Scanner in(data);
    double x = 0, y = 0;            // current point
    double startX = 0, startY = 0;  // start of the current subpath
    char command = 0;
    bool haveCommand = false;

    auto fail = [&](const std::string& what) {
        return Error{"path data: " + what + " at offset " + std::to_string(in.position())};
    };

    // A number where a letter could stand repeats the last command: "M0 0 10 10 20 0" gives a move
    // to 0,0 and lines to 10,10 and 20,0.
    while (!in.atEnd()) {
        if (!in.atNumber()) {
            char c = in.peek();
            if (operandCount(c) < 0) return fail(std::string("unknown command '") + c + "'");
            command = c;
            haveCommand = true;
            in.advance();
        } else if (!haveCommand) {
            return fail("number without a command");
        }
        // A repeated move is a line of the same sense.
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        bool relative = command != upper;
        // A lowercase letter measures from the current point as it was before the command, for
        // control points too: at 10,10, "l5 0" ends at 15,10.
        double ox = relative ? x : 0, oy = relative ? y : 0;
        int n = operandCount(command);
        // Six is the largest operand count, that of C.
        double v[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < n; ++k)
            if (!in.number(v[k])) return fail(std::string("missing number for '") + command + "'");

        if (upper != 'M' && upper != 'Z' && out.empty()) {
            // Drawing without a move starts from the origin, as SVG readers do.
            out.push_back({PathSegment::Kind::Move, 0, 0, 0, 0, 0, 0});
        }
        switch (upper) {
        case 'M':
            x = ox + v[0];
            y = oy + v[1];
            startX = x;
            startY = y;
            out.push_back({PathSegment::Kind::Move, 0, 0, 0, 0, x, y});
            // Left as a move, each further pair would open a new subpath instead of drawing a
            // line.
            command = relative ? 'l' : 'L';
            break;
        case 'L':
            x = ox + v[0];
            y = oy + v[1];
            out.push_back({PathSegment::Kind::Line, 0, 0, 0, 0, x, y});
            break;
        case 'H':
            x = ox + v[0];
            out.push_back({PathSegment::Kind::Line, 0, 0, 0, 0, x, y});
            break;
        case 'V':
            y = oy + v[0];
            out.push_back({PathSegment::Kind::Line, 0, 0, 0, 0, x, y});
            break;
        case 'C':
            // The control points use ox and oy, so x and y are updated only afterwards.
            out.push_back({PathSegment::Kind::Cubic, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]});
            x = ox + v[4];
            y = oy + v[5];
            break;
        case 'Q': {
            // From 0,0 with control point 3,3 and end 6,0, the cubic's control points come out at
            // 2,2 and 4,2.
            double qx = ox + v[0], qy = oy + v[1];
            double ex = ox + v[2], ey = oy + v[3];
            // The cubic with control points two thirds of the way to the
            // quadratic's control point draws the same curve.
            out.push_back({PathSegment::Kind::Cubic, x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y),
                           ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), ex, ey});
            x = ex;
            y = ey;
            break;
        }
        case 'Z':
            out.push_back({PathSegment::Kind::Close, 0, 0, 0, 0, startX, startY});
            // Drawing after a close goes on from the subpath's start, so a relative command that
            // follows is measured from there.
            x = startX;
            y = startY;
            // Z takes no operands, so repeating it on a number would consume nothing and the loop
            // would never end.
            haveCommand = false;  // numbers right after Z need a new letter
            break;
        }
    }
    return out;
}

}  // namespace rt::device
