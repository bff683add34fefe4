#include "content/json_document.h"

#include <algorithm>
#include <utility>

#include "content/manifest_text.h"
#include "content/package_limits.h"

namespace content {
namespace {

using json = nlohmann::json;

// Where a JSON syntax error stands: line and column (both from 1) of the
// byte the reader stopped at.
std::pair<std::size_t, std::size_t> lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters: UTF-8 continuation bytes are not counted.
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return {line, column};
}

// The part of nlohmann's message after its own position.
std::string syntaxReason(const std::string& what) {
    std::size_t column = what.find("column ");
    std::size_t colon = column == std::string::npos ? what.find(": ") : what.find(": ", column);
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return reason;
}

// A key as a path shows it: without the quotes, control characters escaped.
std::string escaped(const std::string& key) {
    std::string text = quote(key);
    return text.substr(1, text.size() - 2);
}

// Builds the document from nlohmann's parse events, noting keys given twice
// in one object and where a syntax error stands. No exception leaves it.
class DocumentBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(number_integer_t value) { return put(value); }
    bool number_unsigned(number_unsigned_t value) { return put(value); }
    bool number_float(number_float_t value, const string_t&) { return put(value); }
    bool string(string_t& value) { return put(std::move(value)); }
    bool binary(binary_t&) { return put(nullptr); }  // JSON text holds none

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        auto& object = stack_.back().value->get_ref<json::object_t&>();
        auto [slot, fresh] = object.try_emplace(name);
        if (!fresh) {
            std::string where = path();
            duplicates.push_back("duplicate key " + quote(name) + (where.empty() ? "" : " in " + where));
        }
        // Keeps the later value, as readers do, once the fault is noted.
        pendingKey_ = &slot->second;
        stack_.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        errorByte = position;
        errorText = error.what();
        return false;
    }

    json document;
    std::vector<std::string> duplicates;
    std::size_t errorByte = 0;
    std::string errorText;

private:
    struct Open {
        json* value;
        std::string key;  // the last key read, for objects
    };

    json* slot() {
        if (stack_.empty()) return &document;
        json& top = *stack_.back().value;
        if (top.is_array()) {
            top.push_back(nullptr);
            return &top.back();
        }
        return pendingKey_;
    }
    template <class T>
    bool put(T&& value) {
        *slot() = std::forward<T>(value);
        return true;
    }
    bool open(json&& empty) {
        json* target = slot();
        *target = std::move(empty);
        stack_.push_back({target, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    // Where an object stands, as "symbols.main.children[]".
    std::string path() const {
        std::string text;
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
            if (stack_[i].value->is_array()) {
                text += "[]";
            } else {
                if (!text.empty()) text += '.';
                text += escaped(stack_[i].key);
            }
        }
        return text;
    }

    std::vector<Open> stack_;
    json* pendingKey_ = nullptr;
};

}  // namespace

std::optional<std::size_t> nestingPasses(std::string_view text, int levels) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > levels) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

rt::Result<JsonDocument> readJsonDocument(const std::string& text, const std::string& fileName) {
    // The document's values are read and freed without recursion, but a
    // manifest has no use for deep nesting, and a duplicate key's message
    // names the whole path down to it.
    if (std::optional<std::size_t> at = nestingPasses(text, limits::kJsonDepth)) {
        auto [line, column] = lineAndColumn(text, *at + 1);
        return rt::Error{fileName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": JSON nested deeper than the limit of " + std::to_string(limits::kJsonDepth) + " levels"};
    }
    DocumentBuilder builder;
    if (!json::sax_parse(text, &builder)) {
        auto [line, column] = lineAndColumn(text, builder.errorByte);
        return rt::Error{fileName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": malformed JSON: " + syntaxReason(builder.errorText)};
    }
    return JsonDocument{std::move(builder.document), std::move(builder.duplicates)};
}

}  // namespace content
