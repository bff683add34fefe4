// The loader's faults: each broken manifest must give a message that names
// the file and the symbol, frame, label or field at fault.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/package_loader.h"
#include "tests/content/temp_dir.h"
#include "tests/content/test_assets.h"

namespace {

using content_test::TempDir;
using json = nlohmann::json;

// A valid package that each case breaks with a JSON merge patch (null
// removes a field).
const char* kBase = R"({
  "format": 1,
  "stage": { "width": 100, "height": 100 },
  "frameRate": 60,
  "root": "main",
  "symbols": {
    "main": { "kind": "clip", "frames": 10,
              "children": [ { "name": "k", "symbol": "kid", "from": 1, "to": 10 } ] },
    "kid": { "kind": "clip", "frames": 2 },
    "box": { "kind": "shape", "items": [ { "rect": [0, 0, 10, 10], "fill": "#ff0000" } ] },
    "note": { "kind": "text", "text": "hi" }
  }
})";

// Every test starts from kBase, changes it with a patch and loads the result as text, with a real
// sound and picture in the folder for the patches that name files.
class LoaderErrors : public testing::Test {
protected:
    void SetUp() override {
        // 8000 samples, one second of sound. The files are sound in themselves, so a row that uses
        // one as the wrong kind fails on its contents and not because it is missing.
        dir.write("sounds/tone.wav", content_test::wavBytes(8000));
        dir.write("images/pic.png", content_test::pngBytes());
    }

    // In a merge patch objects merge key by key, null removes a key and anything else replaces the
    // old value whole. So {"symbols": {"kid": {"frames": 0}}} alters one field of "kid", but a
    // patch with "children" or "items" must give the entire list.
    rt::Result<rt::Library> loadPatched(const std::string& patch) {
        // Parsed anew on each call, so the patches of a table do not pile up.
        json doc = json::parse(kBase);
        doc.merge_patch(json::parse(patch));
        // Dumping to text sends the patched document through the loader's own parser. Duplicate
        // keys cannot survive this route, so they are tested with raw text further down.
        return content::loadManifestText(doc.dump(), dir.str(), "manifest.json");
    }

    TempDir dir;
};

// The control for the tables below: without a base that loads, a row could fail for a reason that
// has nothing to do with its patch.
TEST_F(LoaderErrors, BaseLoads) {
    auto loaded = loadPatched("{}");
    ASSERT_TRUE(loaded) << loaded.error().message;
}

// Shared by the big table; the short name in "what" appears in the trace of a failing row.
struct Case {
    const char* what;
    const char* patch;
    const char* message;  // must appear in the error
};

TEST_F(LoaderErrors, EachFaultNamesFileAndPlace) {
    // The limits follow from kBase: "main" has 10 frames and "kid" 2, so a label on 300 or an
    // action on 11 is outside "main". Frames, children, items and path characters count from 1, so
    // in "M 0 0 A ..." the A is character 7. A nameless child is identified by its symbol. Keys
    // "1" and "01" differ as text but mean the same frame. A cycle is printed as the whole chain,
    // back to the symbol it began with.
    const Case cases[] = {
        // top level
        {"no format", R"({"format": null})", "manifest.json: missing field \"format\""},
        {"wrong format", R"({"format": 2})", "manifest.json: format 2 is not one this player reads"},
        {"format as text", R"({"format": "1"})", "manifest.json: field \"format\" must be a whole number, not a string"},
        {"no root", R"({"root": null})", "manifest.json: missing field \"root\""},
        {"unknown root", R"({"root": "mian"})", "manifest.json: \"root\" names \"mian\", which is not a symbol"},
        {"root not a clip", R"({"root": "box"})", "manifest.json: root symbol \"box\" is a shape, not a clip"},
        {"no stage", R"({"stage": null})", "manifest.json: missing field \"stage\""},
        {"stage width zero", R"({"stage": {"width": 0}})", "manifest.json: stage: field \"width\" is 0, outside the limit of 1..16384"},
        {"stage height text", R"({"stage": {"height": "720"}})",
         "manifest.json: stage: field \"height\" must be a number, not a string"},
        {"stage background", R"({"stage": {"background": "white"}})",
         "manifest.json: stage: field \"background\": colour \"white\" is not #rrggbb or #rrggbbaa"},
        {"frame rate negative", R"({"frameRate": -5})", "manifest.json: field \"frameRate\" is -5, outside the limit of 1..1000"},
        {"no frame rate", R"({"frameRate": null})", "manifest.json: missing field \"frameRate\""},
        {"unknown top field", R"({"titel": "x"})", "manifest.json: unknown field \"titel\" (did you mean \"title\"?)"},
        {"symbols not an object", R"({"symbols": [1]})", "manifest.json: field \"symbols\" must be an object, not a list"},
        // symbols and clips
        {"unknown kind", R"({"symbols": {"odd": {"kind": "movie"}}})", "symbol \"odd\": unknown kind \"movie\""},
        {"no kind", R"({"symbols": {"odd": {"frames": 2}}})", "symbol \"odd\": missing field \"kind\""},
        {"symbol not an object", R"({"symbols": {"odd": 3}})", "symbol \"odd\": must be an object, not a number"},
        {"frames as text", R"({"symbols": {"kid": {"frames": "2"}}})",
         "symbol \"kid\": field \"frames\" must be a whole number, not a string"},
        {"frames fractional", R"({"symbols": {"kid": {"frames": 2.5}}})",
         "symbol \"kid\": field \"frames\" must be a whole number, not a number"},
        {"frames zero", R"({"symbols": {"kid": {"frames": 0}}})", "symbol \"kid\": field \"frames\" is 0; a clip has at least 1 frame"},
        {"frames huge", R"({"symbols": {"kid": {"frames": 99999999999}}})", "symbol \"kid\": field \"frames\" is out of range"},
        {"no frames", R"({"symbols": {"kid": {"frames": null}}})", "symbol \"kid\": missing field \"frames\""},
        {"mistyped field", R"({"symbols": {"kid": {"lables": {}}}})",
         "symbol \"kid\": unknown field \"lables\" (did you mean \"labels\"?)"},
        // labels
        {"label past the end", R"({"symbols": {"main": {"labels": {"l3": 300}}}})",
         "manifest.json: symbol \"main\": label \"l3\" on frame 300, outside its 10 frames"},
        {"label on frame 0", R"({"symbols": {"main": {"labels": {"l0": 0}}}})", "symbol \"main\": label \"l0\" on frame 0, outside its 10 frames"},
        {"two labels on a frame", R"({"symbols": {"main": {"labels": {"a": 4, "b": 4}}}})",
         "symbol \"main\": labels \"a\" and \"b\" are both on frame 4; a frame holds at most one label"},
        {"label not a number", R"({"symbols": {"main": {"labels": {"a": "4"}}}})",
         "symbol \"main\": label \"a\" must be a frame number, not a string"},
        // actions
        {"action past the end", R"({"symbols": {"main": {"actions": {"11": "stop"}}}})",
         "symbol \"main\": action \"stop\" on frame 11, outside its 10 frames"},
        {"action on frame 0", R"({"symbols": {"main": {"actions": {"0": "stop"}}}})", "symbol \"main\": action \"stop\" on frame 0"},
        {"action without a name", R"({"symbols": {"main": {"actions": {"3": {"args": {"a": "b"}}}}}})",
         "symbol \"main\": action on frame 3: the action has no name"},
        {"action with an empty name", R"({"symbols": {"main": {"actions": {"3": ""}}}})",
         "symbol \"main\": action on frame 3: the action has no name"},
        {"action key not a frame", R"({"symbols": {"main": {"actions": {"x1": "stop"}}}})",
         "symbol \"main\": action key \"x1\" is not a frame number"},
        {"action key negative", R"({"symbols": {"main": {"actions": {"-1": "stop"}}}})",
         "symbol \"main\": action key \"-1\" is not a frame number"},
        {"same frame twice", R"({"symbols": {"main": {"actions": {"1": "stop", "01": "stop"}}}})",
         "symbol \"main\": two actions on frame 1"},
        {"argument not text", R"({"symbols": {"main": {"actions": {"2": {"name": "x", "args": {"speaker": 3}}}}}})",
         "symbol \"main\": action on frame 2: argument \"speaker\" must be a string, not a number"},
        {"action a number", R"({"symbols": {"main": {"actions": {"2": 7}}}})",
         "symbol \"main\": action on frame 2: must be an action name or {\"name\", \"args\"}, not a number"},
        {"action unknown field", R"({"symbols": {"main": {"actions": {"2": {"name": "x", "arg": {}}}}}})",
         "symbol \"main\": action on frame 2: unknown field \"arg\" (did you mean \"args\"?)"},
        // children
        {"child from 0", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "from": 0, "to": 10}]}}})",
         "symbol \"main\": child 1 \"k\": placed on frames 0..10, outside its parent's 10 frames"},
        {"child past the end", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "from": 1, "to": 11}]}}})",
         "symbol \"main\": child 1 \"k\": placed on frames 1..11, outside its parent's 10 frames"},
        {"child backwards", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "from": 5, "to": 3}]}}})",
         "symbol \"main\": child 1 \"k\": \"from\" 5 is after \"to\" 3"},
        {"child of unknown symbol", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "ghost"}]}}})",
         "symbol \"main\": child 1 \"k\": unknown symbol \"ghost\""},
        {"anonymous child named by symbol", R"({"symbols": {"main": {"children": [{"symbol": "ghost", "to": 99}]}}})",
         "symbol \"main\": child 1 (symbol \"ghost\"): placed on frames 1..99"},
        {"child without symbol", R"({"symbols": {"main": {"children": [{"name": "k"}]}}})",
         "symbol \"main\": child 1 \"k\": missing field \"symbol\""},
        {"child not an object", R"({"symbols": {"main": {"children": ["kid"]}}})", "symbol \"main\": child 1: must be an object, not a string"},
        {"dotted instance name", R"({"symbols": {"main": {"children": [{"name": "a.b", "symbol": "kid"}]}}})",
         "symbol \"main\": child 1 \"a.b\": instance name \"a.b\" holds a \".\""},
        {"x as text", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "x": "40"}]}}})",
         "symbol \"main\": child 1 \"k\": field \"x\" must be a number, not a string"},
        {"alpha above 1", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "alpha": 2}]}}})",
         "symbol \"main\": child 1 \"k\": field \"alpha\" must be within 0 and 1, not 2"},
        {"tween with unknown key", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "tween": {"z": 1}}]}}})",
         "symbol \"main\": child 1 \"k\": tween: unknown field \"z\""},
        {"tween alpha", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "tween": {"alpha": -1}}]}}})",
         "symbol \"main\": child 1 \"k\": tween: field \"alpha\" must be within 0 and 1"},
        {"colour transform too short", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "color": [1, 1, 1]}]}}})",
         "symbol \"main\": child 1 \"k\": field \"color\" must be 8 numbers"},
        {"stopped as text", R"({"symbols": {"main": {"children": [{"name": "k", "symbol": "kid", "stopped": "yes"}]}}})",
         "symbol \"main\": child 1 \"k\": field \"stopped\" must be true or false, not a string"},
        // containment
        {"clip holds itself", R"({"symbols": {"kid": {"children": [{"symbol": "kid"}]}}})",
         "symbol \"kid\": contains itself: \"kid\" -> \"kid\""},
        {"two clips hold each other",
         R"({"symbols": {"cycA": {"kind": "clip", "frames": 1, "children": [{"symbol": "cycB"}]},
                         "cycB": {"kind": "clip", "frames": 1, "children": [{"symbol": "cycA"}]}}})",
         "symbol \"cycA\": contains itself: \"cycA\" -> \"cycB\" -> \"cycA\""},
        {"button look holds its button",
         R"({"symbols": {"btn": {"kind": "button", "up": "face"},
                         "face": {"kind": "clip", "frames": 1, "children": [{"symbol": "btn"}]}}})",
         "contains itself: \"btn\" -> \"face\" -> \"btn\""},
        // buttons
        {"button look unknown", R"({"symbols": {"btn": {"kind": "button", "up": "box", "over": "ghost"}}})",
         "symbol \"btn\": look \"over\": unknown symbol \"ghost\""},
        {"button look a text", R"({"symbols": {"btn": {"kind": "button", "up": "note"}}})",
         "symbol \"btn\": look \"up\": symbol \"note\" is a text; a button's looks are clips or shapes"},
        {"button without up", R"({"symbols": {"btn": {"kind": "button", "over": "box"}}})", "symbol \"btn\": missing field \"up\""},
        // shapes
        {"colour by name", R"({"symbols": {"box": {"items": [{"rect": [0, 0, 1, 1], "fill": "red"}]}}})",
         "symbol \"box\": item 1: field \"fill\": colour \"red\" is not #rrggbb or #rrggbbaa"},
        {"colour short", R"({"symbols": {"box": {"items": [{"rect": [0, 0, 1, 1], "stroke": "#fff"}]}}})",
         "symbol \"box\": item 1: field \"stroke\": colour \"#fff\""},
        {"colour bad digit", R"({"symbols": {"box": {"items": [{"rect": [0, 0, 1, 1], "fill": "#12345g"}]}}})",
         "symbol \"box\": item 1: field \"fill\": colour \"#12345g\""},
        {"two figures", R"({"symbols": {"box": {"items": [{"rect": [0, 0, 1, 1], "ellipse": [0, 0, 1, 1]}]}}})",
         "symbol \"box\": item 1: more than one of \"rect\", \"ellipse\" and \"path\""},
        {"no figure", R"({"symbols": {"box": {"items": [{"fill": "#000000"}]}}})", "symbol \"box\": item 1: no \"rect\", \"ellipse\" or \"path\""},
        {"rect of three", R"({"symbols": {"box": {"items": [{"rect": [0, 0, 1]}]}}})",
         "symbol \"box\": item 1: field \"rect\" must be 4 numbers: x, y, width, height"},
        {"negative size", R"({"symbols": {"box": {"items": [{"ellipse": [0, 0, -1, 1]}]}}})",
         "symbol \"box\": item 1: field \"ellipse\" has a negative width or height"},
        {"radius on a path", R"({"symbols": {"box": {"items": [{"path": "M0 0 L1 1", "radius": 2}]}}})",
         "symbol \"box\": item 1: field \"radius\" is for \"rect\" only"},
        {"bad path", R"({"symbols": {"box": {"items": [{"path": "M 0 0 A 1 1 0 0 1 5 5"}]}}})",
         "symbol \"box\": item 1: field \"path\": unknown path command 'A' at character 7"},
        {"no items", R"({"symbols": {"box": {"items": null}}})", "symbol \"box\": missing field \"items\""},
        // texts and sliders
        {"text align", R"({"symbols": {"note": {"align": "middle"}}})",
         "symbol \"note\": field \"align\" is \"middle\", not \"left\", \"center\" or \"right\""},
        {"text size zero", R"({"symbols": {"note": {"size": 0}}})", "symbol \"note\": field \"size\" must be above 0, not 0"},
        {"text colour", R"({"symbols": {"note": {"color": "#00000"}}})", "symbol \"note\": field \"color\": colour \"#00000\""},
        {"slider range", R"({"symbols": {"s": {"kind": "slider", "min": 1, "max": 1}}})", "symbol \"s\": \"min\" 1 must be below \"max\" 1"},
        {"slider value", R"({"symbols": {"s": {"kind": "slider", "min": 0, "max": 1, "value": 3}}})",
         "symbol \"s\": \"value\" 3 lies outside 0..1"},
        // sounds and bitmaps
        {"sound starts past the end", R"({"symbols": {"main": {"sound": {"file": "sounds/tone.wav", "start": 11}}}})",
         "symbol \"main\": sound: starts on frame 11, outside its 10 frames"},
        {"sound of no frames", R"({"symbols": {"main": {"sound": {"file": "sounds/tone.wav", "frames": 0}}}})",
         "symbol \"main\": sound: field \"frames\" is 0; a sound spans at least 1 frame"},
        {"sound file missing", R"({"symbols": {"main": {"sound": {"file": "sounds/none.wav"}}}})",
         "symbol \"main\": sound: file \"sounds/none.wav\": no such file in the package"},
        {"sound without file", R"({"symbols": {"main": {"sound": {"start": 1}}}})", "symbol \"main\": sound: missing field \"file\""},
        {"sound is a picture", R"({"symbols": {"main": {"sound": {"file": "images/pic.png"}}}})",
         "symbol \"main\": sound: file \"images/pic.png\": not a sound file this player reads"},
        {"bitmap is a sound", R"({"symbols": {"pic": {"kind": "bitmap", "file": "sounds/tone.wav"}}})",
         "symbol \"pic\": file \"sounds/tone.wav\": not a PNG picture"},
        {"bitmap is a folder", R"({"symbols": {"pic": {"kind": "bitmap", "file": "images"}}})",
         "symbol \"pic\": file \"images\": not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = loadPatched(c.patch);
        // Fatal, because error() is read next and a package that loaded has none. The text tells
        // which fault went unnoticed.
        ASSERT_FALSE(loaded) << "loaded, but should fail with: " << c.message;
        // A substring is enough: many rows leave out the "manifest.json: " prefix, and some stop
        // early, as the one for "#fff" does before the list of accepted forms. It also lets a row
        // pass when its patch causes a second fault elsewhere.
        EXPECT_NE(loaded.error().message.find(c.message), std::string::npos)
            << "expected: " << c.message << "\n     got: " << loaded.error().message;
        // A newline separates faults and does not end the last one. The count of newlines in the
        // next test depends on this.
        EXPECT_NE(loaded.error().message.back(), '\n');
    }
}

// Loading must carry on after a fault, both from the top level into the symbols and from one
// symbol to the next, so that an author sees the whole list in one go.
TEST_F(LoaderErrors, EveryFaultIsReportedAtOnceOnePerLine) {
    // Four separate faults: a frame rate below 1, a label on frame 20 of 10, an action on frame 9
    // of 2 and a colour given by name.
    auto loaded = loadPatched(R"({
        "frameRate": 0,
        "symbols": {
            "main": {"labels": {"late": 20}},
            "kid": {"actions": {"9": "stop"}},
            "box": {"items": [{"rect": [0, 0, 1, 1], "fill": "blue"}]}
        }})");
    ASSERT_FALSE(loaded);
    // Refers into loaded, which stays alive to the end of the test.
    const std::string& message = loaded.error().message;
    // Four faults, one per line, make three newlines. The exact count also shows that no fault is
    // reported twice and none is added as a consequence of another.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3) << message;
    // Each part is looked up on its own, so the order of the faults is left open.
    for (const char* part : {"frameRate", "symbol \"main\": label \"late\"", "symbol \"kid\": action \"stop\" on frame 9",
                             "symbol \"box\": item 1"})
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
}

TEST_F(LoaderErrors, BrokenSymbolsDoNotCascadeIntoUnknownSymbols) {
    // "kid" is unreadable (no kind): the child placing it is not reported as
    // naming an unknown symbol on top.
    auto loaded = loadPatched(R"({"symbols": {"kid": {"kind": null}}})");
    ASSERT_FALSE(loaded);
    // The whole message is compared, so a second line about the child "k" in "main", which still
    // places "kid", would fail the test.
    EXPECT_EQ(loaded.error().message, "manifest.json: symbol \"kid\": missing field \"kind\"");
}

// Fields that start with an underscore are accepted at the top level, in a symbol and in a child,
// unlike "titel" in the table above, which is an unknown field.
TEST_F(LoaderErrors, NotesAndDefaultsAreAccepted) {
    auto loaded = loadPatched(R"({"_note": "authors may leave notes",
        "symbols": {"main": {"_why": "a note on a symbol", "children": [{"symbol": "kid", "_n": 1}]}}})");
    ASSERT_TRUE(loaded) << loaded.error().message;
    // The patch replaced the list of children, so this is the new child, which gives nothing but
    // its symbol and a note. The reference points into loaded.
    const rt::Placement& child = loaded.value().find("main")->clip().children.at(0);
    // Without "from" a child starts on the first frame.
    EXPECT_EQ(child.firstFrame, 1);
    EXPECT_EQ(child.lastFrame, 10);  // "to" defaults to the parent's last frame
    // A child without a name is allowed and keeps an empty one; the symbol's name is not used in
    // its place.
    EXPECT_TRUE(child.instanceName.empty());
}

// Syntax faults are placed as name:line:column, both counted from 1. A document that parses but is
// not an object has no such place, so its message gives the name alone.
TEST(LoaderSyntax, MalformedJsonGivesLineAndColumn) {
    struct Syntax {
        const char* what;
        const char* text;
        // The start of the message; what follows "malformed JSON: " is left open, so the parser's
        // own wording may change.
        const char* message;
    };
    const Syntax cases[] = {
        {"double comma", "{\n  \"format\": 1,\n  \"root\": \"main\",,\n}", "pkg/manifest.json:3:18: malformed JSON: "},
        {"empty file", "", "pkg/manifest.json:1:1: malformed JSON: "},
        {"cut short", "{\n  \"format\": 1,\n  \"symbols\": {", "pkg/manifest.json:3:15: malformed JSON: "},
        {"bare word", "{\"format\": one}", "pkg/manifest.json:1:12: malformed JSON: "},
        {"after accented text", "{\"title\": \"Caf\u00e9\", oops}", "pkg/manifest.json:1:19: malformed JSON: "},
        {"not an object", "[1, 2]", "pkg/manifest.json: the manifest must be a JSON object, not a list"},
    };
    for (const Syntax& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder does not exist, but these texts fail before a file would be looked up. The
        // last argument is used word for word as the start of the message.
        auto loaded = content::loadManifestText(c.text, "/nonexistent", "pkg/manifest.json");
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().message.rfind(c.message, 0), 0u) << loaded.error().message;
        // A syntax fault comes alone: with no document to examine, there is nothing further to
        // report, and the message must stay on one line.
        EXPECT_EQ(loaded.error().message.find('\n'), std::string::npos) << loaded.error().message;
    }
}

// A JSON object in memory holds one value per key, so a repeated key would vanish without notice
// unless the loader watches for it while parsing.
TEST(LoaderSyntax, DuplicateKeysAreFaults) {
    // Written out as text, because patching a parsed document could not produce the repeats. One
    // is a symbol name and the other lies deeper, within the actions of "k". The two "main" clips
    // differ in their frames, so silently taking either would change the package.
    const char* text = R"({"format": 1, "stage": {"width": 10, "height": 10}, "frameRate": 60, "root": "main",
        "symbols": {"main": {"kind": "clip", "frames": 2}, "main": {"kind": "clip", "frames": 3},
                    "k": {"kind": "clip", "frames": 5, "actions": {"2": "stop", "2": "stop"}}}})";
    auto loaded = content::loadManifestText(text, "/nonexistent", "manifest.json");
    ASSERT_FALSE(loaded);
    // Both repeats must come from the same load, so the first does not end the search.
    EXPECT_NE(loaded.error().message.find("manifest.json: duplicate key \"main\" in symbols"), std::string::npos)
        << loaded.error().message;
    // The place is given as a dotted path of keys from the top of the document.
    EXPECT_NE(loaded.error().message.find("manifest.json: duplicate key \"2\" in symbols.k.actions"), std::string::npos)
        << loaded.error().message;
}

// Goes through loadPackage, which reads from disk, and not through loadManifestText. The three
// steps get further each time: no folder, a folder without a manifest, and a manifest that does
// not parse. The messages start with the full path, where the tests above passed in a name of
// their own.
TEST(LoaderPackage, MissingFolderAndManifestAreNamed) {
    TempDir dir;
    // The folder is named but not created.
    auto noFolder = content::loadPackage(dir.str() + "/absent");
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().message, dir.str() + "/absent: no such package folder");

    // The scratch folder exists and is still empty, so the fault moves from the folder to the
    // manifest.
    auto noManifest = content::loadPackage(dir.str());
    ASSERT_FALSE(noManifest);
    // Only the start is compared, as more text may follow "missing".
    EXPECT_EQ(noManifest.error().message.rfind(dir.str() + "/manifest.json: missing", 0), 0u) << noManifest.error().message;

    dir.write("manifest.json", "{ \"format\": 1,");
    // The same folder is loaded again, so the new file must be seen: the earlier failure may not
    // be remembered.
    auto broken = content::loadPackage(dir.str());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message.rfind(dir.str() + "/manifest.json:1:15: malformed JSON", 0), 0u)
        << broken.error().message;
}

}  // namespace
