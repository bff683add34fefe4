#pragma once
// Errors as values. Expected failures (a broken package, a missing device,
// a refused permission) travel as Result; programmer errors assert.

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

// One fault, said so that the user can find it: what and where.
struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok() && "Result::value() on an error");
        return std::get<T>(data_);
    }
    const T& value() const& {
        assert(ok() && "Result::value() on an error");
        return std::get<T>(data_);
    }
    T&& value() && {
        assert(ok() && "Result::value() on an error");
        return std::get<T>(std::move(data_));
    }
    const Error& error() const {
        assert(!ok() && "Result::error() on a value");
        return std::get<Error>(data_);
    }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        assert(failed_ && "Result::error() on success");
        return error_;
    }

private:
    Error error_;
    bool failed_ = false;
};

// Several faults found in one pass (the loader and the start-up checks report
// every fault at once rather than stopping at the first).
struct ErrorList {
    std::vector<std::string> messages;
    void add(std::string message) { messages.push_back(std::move(message)); }
    bool empty() const { return messages.empty(); }
    std::string joined() const {
        std::string all;
        for (const auto& m : messages) {
            all += m;
            all += '\n';
        }
        return all;
    }
    // All the messages as one error, one a line, with no newline after the
    // last: how a pass that found several faults reports them.
    Error asError() const {
        std::string all = joined();
        if (!all.empty()) all.pop_back();
        return Error{std::move(all)};
    }
};

}  // namespace rt
