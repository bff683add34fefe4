/*
 * Reads a script from an open descriptor and turns its text into commands plus a list of error
 * messages. The reading step enforces size limits as the bytes arrive; the parsing step splits the
 * text into lines, skips blank ones and those starting with #, and gives each other line to a
 * parser that chooses by the first word and takes the arguments left to right. A bad line adds one
 * message and parsing goes on, so one pass reports a fault for each bad line. Only the form is
 * checked here; whether an object exists is found out when the script runs.
 */
#include "app/sim_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/sim_path.h"

namespace app::sim {

namespace {

// These names must match the keys that Runner::describe() sets, since a comparison with a name not
// listed is refused before the script runs. Being listed does not promise presence: text and value
// appear only for some objects.
constexpr std::array kPrintFields = {"tick", "path", "exists", "frame", "label", "playing",
                                     "visible", "color", "text", "value"};
// The counterpart for Runner::status(), which sets exactly these keys. A key added there needs
// adding here before a script can compare it.
constexpr std::array kStatusFields = {"tick",   "exited",       "exit_code",  "volume",
                                      "urls",   "mic_requests", "fullscreen", "keep_awake",
                                      "scale",  "align",        "cancelled_keys"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one line's arguments left to right. Failures are reported by the
// caller, which knows what the argument was for.
class Arguments {
public:
    // Keeps a view of the line, and word() returns pieces of that same view, so the underlying
    // text must outlive both.
    explicit Arguments(std::string_view text) : text_(text) {}

    // Moves past blanks as a side effect, which is why it is not const. Calling it again changes
    // nothing.
    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

    // The next blank-separated word, or nothing at the end of the line.
    std::optional<std::string_view> word() {
        // Quotes have no meaning here, so a path or field name cannot contain blanks.
        if (atEnd()) return std::nullopt;
        std::size_t start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // The next JSON literal: a string (which may hold blanks), an array or
    // object (to its matching bracket), or a bare word (number, true, false,
    // null). Nothing when it is missing or not valid JSON.
    std::optional<nlohmann::ordered_json> json() {
        // Finds where the literal ends first and parses just that slice, leaving the rest for the
        // next argument. In "a b" 50 the scan takes the quoted five characters and a later count()
        // reads 50.
        tooDeep_ = false;
        if (atEnd()) return std::nullopt;
        std::size_t start = at_;
        if (!scanJson()) return std::nullopt;
        // With exceptions turned off, bad JSON comes back as a discarded value instead of being
        // thrown.
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(text_.substr(start, at_ - start), nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    }

    // Moves past one string literal starting at the opening quote.
    bool scanString() {
        ++at_;
        while (at_ < text_.size()) {
            char c = text_[at_++];
            // The character after a backslash is skipped unread, so an escaped quote does not end
            // the string. A backslash or an open string at the end of the line is a failure.
            if (c == '\\') {
                if (at_ == text_.size()) return false;
                ++at_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    // Reads the current character without a bounds test, so the caller must have checked atEnd()
    // first. It only finds the extent: a mismatched pair such as [1} passes here and is rejected
    // by the JSON parser.
    bool scanJson() {
        char first = text_[at_];
        if (first == '"') return scanString();
        if (first == '[' || first == '{') {
            int depth = 0;
            while (at_ < text_.size()) {
                char c = text_[at_];
                // Strings are passed over whole, so that brackets inside them do not change the
                // depth.
                if (c == '"') {
                    if (!scanString()) return false;
                    continue;
                }
                ++at_;
                // The depth rises only for an opening bracket, because the second test is skipped
                // otherwise. Exactly kMaxValueDepth levels are allowed, which also bounds the
                // recursion in sameValue().
                if ((c == '[' || c == '{') && ++depth > kMaxValueDepth) {
                    tooDeep_ = true;
                    return false;
                }
                if (c == ']' || c == '}') {
                    // Stops right at the closing bracket. In [1]x the x stays unread and is later
                    // reported as unexpected text or as a bad next argument.
                    if (--depth == 0) return true;
                }
            }
            return false;
        }
        while (at_ < text_.size() && !isBlank(text_[at_])) ++at_;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool tooDeep_ = false;

public:
    // Whether the last json() failed for nesting past kMaxValueDepth.
    bool tooDeep() const { return tooDeep_; }
};

// Shared by readScript() and parseScript(), so both report the limit in the same words.
std::string longLine() {
    return "a line longer than " + std::to_string(kMaxLineBytes) + " bytes, the most a line may hold";
}

bool validPath(std::string_view path) { return path == "root" || !splitPath(path).empty(); }

// Parses the arguments of one line. Each step returns false once it has recorded a fault, which
// lets the steps be chained with && and stop at the first failure.
struct LineParser {
    std::string_view name;
    int line;
    Arguments args;
    std::string error;  // the first fault found on the line

    // Keeps the first message and ignores later ones. It returns false so that callers can report
    // and leave in one statement.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    bool path(Command& command, std::string_view what = "PATH") {
        std::optional<std::string_view> word = args.word();
        if (!word) return fail("missing " + std::string(what));
        if (!validPath(*word)) return fail("bad path \"" + std::string(*word) + "\"");
        // The word is copied because it points into the script text, which the command may
        // outlive.
        command.path = std::string(*word);
        return true;
    }

    bool number(double& out, std::string_view what) {
        std::optional<std::string_view> word = args.word();
        if (!word) return fail("missing " + std::string(what));
        std::optional<double> value = decimalNumber(*word);
        if (!value) return fail(std::string(what) + " must be a number, not \"" + std::string(*word) + "\"");
        out = *value;
        return true;
    }

    bool count(std::uint64_t& out, std::string_view what, bool optional, std::uint64_t minimum,
               std::uint64_t maximum) {
        std::optional<std::string_view> word = args.word();
        // When an optional count is missing, out keeps the value it had, so the caller must put
        // the default there beforehand, as run-until does.
        if (!word) return optional ? true : fail("missing " + std::string(what));
        std::optional<std::uint64_t> value = wholeNumber(*word);
        if (!value || *value < minimum || *value > maximum) {
            return fail(std::string(what) + " must be a whole number from " + std::to_string(minimum) + " to " +
                        std::to_string(maximum) + ", not \"" + std::string(*word) + "\"");
        }
        out = *value;
        return true;
    }

    // PATH FIELD VALUE, where PATH may be "status" to look at the status.
    bool comparison(Command& command) {
        // The path has to be read first, since it decides which list of field names applies.
        if (!path(command)) return false;
        std::optional<std::string_view> field = args.word();
        if (!field) return fail("missing FIELD");
        command.field = std::string(*field);
        bool known = command.path == "status" ? isStatusField(command.field) : isPrintField(command.field);
        if (!known) {
            return fail("unknown field \"" + command.field + "\" for " +
                        (command.path == "status" ? "status" : "print"));
        }
        std::optional<nlohmann::ordered_json> value = args.json();
        // Tested before the general message, because json() returns nothing in both cases and only
        // the flag tells them apart.
        if (!value && args.tooDeep())
            return fail("VALUE nests lists or objects deeper than the limit of " + std::to_string(kMaxValueDepth) +
                        " levels");
        if (!value) return fail("VALUE must be a JSON literal (a number, a \"string\", true, false, null or [..])");
        command.value = std::move(*value);
        return true;
    }

    // Fills in the kind and the arguments for one command word. Words left over are not looked at
    // here; parseScript() reports them.
    bool parse(std::string_view verb, Command& command) {
        using K = CommandKind;
        if (verb == "tick") {
            command.kind = K::Tick;
            return count(command.count, "N", true, 0, UINT64_MAX);
        }
        if (verb == "run-until") {
            command.kind = K::RunUntil;
            command.count = kDefaultRunUntilTicks;
            return comparison(command) && count(command.count, "MAX", true, 0, UINT64_MAX);
        }
        if (verb == "click" || verb == "over" || verb == "out") {
            command.kind = verb == "click" ? K::Click : verb == "over" ? K::Over : K::Out;
            return path(command);
        }
        if (verb == "tap" || verb == "move" || verb == "press" || verb == "release") {
            command.kind = verb == "tap" ? K::Tap : verb == "move" ? K::Move : verb == "press" ? K::Press : K::Release;
            if (!number(command.x, "X") || !number(command.y, "Y")) return false;
            if (command.kind != K::Tap || args.atEnd()) return true;
            // A missing word compares unequal to any text, so the comparisons with args.word()
            // need no separate test for the end of the line.
            if (args.word() != "hold") return fail("tap takes X Y, or X Y hold N");
            // The optional needs a value before count() can write into it. Its presence alone
            // makes the runner split the tap, so hold 0 still differs from a plain tap.
            command.hold = 0;
            return count(*command.hold, "N", false, 0, UINT64_MAX);
        }
        if (verb == "key") {
            command.kind = K::Key;
            std::optional<std::string_view> name = args.word();
            if (!name) return fail("missing key name (back, or any other name)");
            command.keyName = std::string(*name);
            // Any name is accepted. The spelling is kept beside the key code, so the command also
            // carries the name as the script gave it.
            command.key = rt::keyFromName(command.keyName);
            return true;
        }
        if (verb == "deactivate" || verb == "activate") {
            command.kind = verb == "deactivate" ? K::Deactivate : K::Activate;
            return true;
        }
        if (verb == "type") {
            command.kind = K::Type;
            if (!path(command)) return false;
            std::optional<nlohmann::ordered_json> text = args.json();
            if (!text || !text->is_string()) return fail("TEXT must be a JSON string literal, such as \"I was\"");
            command.text = text->get<std::string>();
            return true;
        }
        if (verb == "drag") {
            command.kind = K::Drag;
            // The slider value travels in x, where Runner::drag() reads it.
            return path(command) && number(command.x, "VALUE");
        }
        if (verb == "mic") {
            std::optional<std::string_view> what = args.word();
            if (what == "permission") {
                command.kind = K::MicPermission;
                std::optional<std::string_view> state = args.word();
                if (state == "granted") {
                    command.permission = rt::MicPermission::Granted;
                } else if (state == "denied") {
                    command.permission = rt::MicPermission::Denied;
                } else if (state == "unknown") {
                    command.permission = rt::MicPermission::Unknown;
                } else {
                    return fail("mic permission takes granted, denied or unknown");
                }
                return true;
            }
            if (what == "feed") {
                command.kind = K::MicFeed;
                // Unlike tick counts, the number of samples has a fixed upper limit.
                return count(command.count, "N", false, 0, kMaxFeedSamples);
            }
            return fail("mic takes \"permission granted|denied|unknown\" or \"feed N\"");
        }
        if (verb == "audio") {
            command.kind = K::AudioPull;
            if (args.word() != "pull") return fail("audio takes \"pull\"");
            return true;
        }
        if (verb == "print") {
            command.kind = K::Print;
            return path(command);
        }
        if (verb == "status" || verb == "sounds" || verb == "log") {
            command.kind = verb == "status" ? K::Status : verb == "sounds" ? K::Sounds : K::Log;
            return true;
        }
        if (verb == "expect") {
            command.kind = K::Expect;
            return comparison(command);
        }
        return fail("unknown command \"" + std::string(verb) + "\"");
    }
};

}  // namespace

// The whole word must be digits: 12x stops early and is refused, as are an empty word, a leading
// sign and a number too large for 64 bits.
std::optional<std::uint64_t> wholeNumber(std::string_view word) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Checks the form by hand, because strtod alone would also take leading blanks, hexadecimal, inf
// and nan. Accepted are -.5, 3. and 1e3; refused are a lone point, 1e and 0x10.
std::optional<double> decimalNumber(std::string_view word) {
    std::size_t at = 0;
    auto digits = [&] {
        std::size_t from = at;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]))) ++at;
        return at - from;
    };
    auto sign = [&] {
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    };
    sign();
    std::size_t whole = digits(), fraction = 0;
    if (at < word.size() && word[at] == '.') {
        ++at;
        fraction = digits();
    }
    // At least one digit is needed, on either side of the point.
    if (whole + fraction == 0) return std::nullopt;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        sign();
        if (digits() == 0) return std::nullopt;
    }
    if (at != word.size()) return std::nullopt;
    // The form is checked above; strtod only converts (course-sim never
    // sets a locale, so its point is ".").
    const std::string copy(word);
    const double value = std::strtod(copy.c_str(), nullptr);
    // A well-formed word can still be too large: 1e999 converts to infinity and is refused here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool isPrintField(std::string_view field) {
    for (const char* known : kPrintFields) {
        if (field == known) return true;
    }
    return false;
}

bool isStatusField(std::string_view field) {
    for (const char* known : kStatusFields) {
        if (field == known) return true;
    }
    return false;
}

// Reads to the end of the descriptor and leaves it open for the caller to close. Checking the
// limits after each block keeps an endless input from filling memory, as the text passes the total
// limit by at most one block.
rt::Result<std::string> readScript(int fd, std::string_view name) {
    const std::string script = "the script " + std::string(name);
    struct stat info{};
    // Tested first to give a clearer message than a failed read would. If fstat itself fails,
    // reading goes ahead and reports any problem.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return rt::Error{script + " is a folder, not a file"};
    std::string text;
    std::size_t lineStart = 0;  // where the last line begins
    int lines = 1;
    char block[65536];
    while (true) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal interrupted the read before any data arrived, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return rt::Error{"cannot read " + script + " (" + std::strerror(errno) + ")"};
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        // Searches only the bytes just added, since earlier ones have been counted. If 10 bytes
        // join 90 already held, the search starts at index 90.
        for (std::size_t at = text.size() - static_cast<std::size_t>(got);
             (at = text.find('\n', at)) != std::string::npos; ++at) {
            lineStart = at + 1;
            ++lines;
        }
        // Measures only the last, possibly unfinished line. A long line that ends within the same
        // block passes here and is caught by parseScript().
        if (text.size() - lineStart > kMaxLineBytes + 1)  // its '\r' included
            return rt::Error{std::string(name) + ":" + std::to_string(lines) + ": " + longLine()};
        if (text.size() > kMaxScriptBytes)
            return rt::Error{script + " is longer than " + std::to_string(kMaxScriptBytes) +
                             " bytes, the most a script may hold"};
    }
}

Script parseScript(std::string_view text, std::string_view name) {
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // If the last line has no newline, this puts start one past the size and ends the loop. A
        // final newline does not produce an extra empty line.
        start = end + 1;
        // Counted before any line is skipped, so blank and comment lines keep the reported numbers
        // in step with the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineBytes) {
            script.errors.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " + longLine());
            continue;
        }

        Arguments probe(line);
        if (probe.atEnd()) continue;
        // The probe has shown that a non-blank character exists, so the search finds one. A #
        // further along the line is ordinary argument text.
        if (line[line.find_first_not_of(" \t")] == '#') continue;

        LineParser parser{name, lineNumber, Arguments(line), {}};
        Command command;
        command.line = lineNumber;
        // Dereferenced without a test, because the line is known to hold at least one word.
        std::string_view verb = *parser.args.word();
        bool parsed = parser.parse(verb, command);
        // Catches surplus words for all commands in one place, so print root extra is an error
        // although its path is valid.
        if (parsed && !parser.args.atEnd()) parsed = parser.fail("unexpected text after the arguments");
        if (!parsed) {
            script.errors.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " + parser.error);
        } else {
            script.commands.push_back(std::move(command));
        }
    }
    return script;
}

}  // namespace app::sim
