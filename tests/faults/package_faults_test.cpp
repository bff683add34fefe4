// A sound file of the package broken on disk: the start-up refuses the
// package with one message naming the file, before anything plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "app/course.h"
#include "faults_fixture.h"
#include "runtime/headless/headless_services.h"

namespace {

namespace fs = std::filesystem;

// Damages one sound per case in a throwaway copy of the package and expects the start-up to fail.
// The untouched package's manifest supplies the file names. For each case a new BrokenCopy is
// made, one file is read whole, passed through that case's damage function and written back, and
// Course::open then runs on the copy with headless services. Since no copy is used twice, the
// damage of one case can't add to that of another, and the default package stays as it was.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A copy of the default package in a scratch folder, removed afterwards.
class BrokenCopy {
public:
    BrokenCopy() {
        std::string pattern = (fs::temp_directory_path() / "course_faults.XXXXXX").string();
        // mkdtemp writes the final name over the six X's in the buffer itself, so the string must
        // be writable and dir_ can be set only after the call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        dir_ = pattern;
        fs::copy(faults_test::packageDir(), dir_ / "package", fs::copy_options::recursive);
    }
    ~BrokenCopy() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path package() const { return dir_ / "package"; }

private:
    fs::path dir_;
};

// The sound files the package's manifest names, in order.
std::vector<std::string> soundFiles() {
    nlohmann::json manifest = nlohmann::json::parse(readBytes(fs::path(faults_test::packageDir()) / "manifest.json"));
    // The set holds a file once even when several symbols share it, and returns the names sorted.
    std::set<std::string> files;
    for (const auto& [name, symbol] : manifest["symbols"].items()) {
        if (symbol.contains("sound")) files.insert(symbol["sound"]["file"].get<std::string>());
    }
    return {files.begin(), files.end()};
}

TEST(BrokenSound, ACorruptOrTruncatedSoundIsAStartUpErrorNamingTheFile) {
    const std::vector<std::string> files = soundFiles();
    ASSERT_GE(files.size(), 4u);
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> damage;
    };
    const Case cases[] = {
        {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"cut in its headers", [](const std::string& b) { return b.substr(0, 40); }},
        {"overwritten", [](const std::string& b) { return std::string(b.size(), '\x5a'); }},
        {"emptied", [](const std::string&) { return std::string(); }},
        {"cut short by a few bytes", [](const std::string& b) { return b.substr(0, b.size() - 7); }},
        {"with a bad signature", [](const std::string& b) { return "RIFX" + b.substr(4); }},
    };
    // The cases walk round the file list: with four files, the six cases damage files 0, 1, 2, 3,
    // 0 and 1. The size check above also keeps the modulo from dividing by zero.
    std::size_t next = 0;
    for (const Case& c : cases) {
        const std::string& name = files[next++ % files.size()];
        SCOPED_TRACE(name + " " + c.what);
        BrokenCopy copy;
        fs::path file = copy.package() / name;
        ASSERT_TRUE(fs::exists(file));
        // The old bytes are fully in memory before writeBytes truncates the same file.
        writeBytes(file, c.damage(readBytes(file)));

        rt::HeadlessServices services;
        auto opened = app::Course::open(copy.package().string(), services.services());
        ASSERT_FALSE(opened.ok());
        const std::string& message = opened.error().message;
        // The quotes are part of the search, so a longer path that merely contains this name
        // doesn't count.
        EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one fault, one line: " << message;
        EXPECT_TRUE(services.audio.audible.empty()) << "nothing was handed to the output";
    }
}

}  // namespace
