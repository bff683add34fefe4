// The one editing path of editable text fields: what typing, the editing
// keys and pastes make of a field's text, caret and selection.

#include "runtime/text_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/text_field.h"
#include "tests/runtime/fixture.h"

namespace {

enum class Lines { Single, Multi };

// Keeps the text in memory. Tests write held directly to prepare a paste and read it to see what a
// copy or cut stored.
struct Clipboard final : rt::Clipboard {
    std::string held;
    std::string text() override { return held; }
    void setText(const std::string& t) override { held = t; }
};

// A scene with one editable field, which each test case builds afresh. The multi-line flag is set
// on the definition before the field is placed and the scene started.
struct Field {
    fixture::Scene run;
    Clipboard clipboard;
    explicit Field(Lines lines) {
        run.lib.clip("main", 1);
        run.lib.text("entry", true, 300, 30);
        std::get<rt::TextDef>(run.lib.library.symbols["entry"].body).multiline = lines == Lines::Multi;
        run.lib.place("main", "field", "entry", 1, 1);
        run.start();
    }
    rt::TextField& field() { return *run.object("field")->asTextField(); }
    // `text`, with the caret at `caret` and the selection reaching back to
    // `anchor` (byte offsets).
    void set(const std::string& text, std::size_t caret, std::size_t anchor) {
        // The text goes first because replaceAllText() moves the caret to the end itself and would
        // undo the two assignments below. Those write the offsets as given, which lets a case put
        // the caret inside a multi-byte character.
        rt::replaceAllText(field(), text);
        field().caret = caret;
        field().selectionStart = anchor;
    }
};

using Edit = std::function<void(rt::TextField&, Clipboard&)>;

// Goes straight to insertText(), with no key and no clipboard involved. The text is captured by
// value, since the Edit is stored in the table and run later.
Edit typed(std::string text) {
    return [text](rt::TextField& f, Clipboard&) { rt::insertText(f, text); };
}
// Collapse, the default, leaves caret and anchor together after a move; Extend moves the caret
// alone. The field's own clipboard is passed for every key, so a row can also show that a key left
// it untouched.
Edit key(rt::EditKey k, rt::Selection s = rt::Selection::Collapse) {
    return [k, s](rt::TextField& f, Clipboard& c) { rt::editText(f, k, s, &c); };
}
// The clipboard is filled when the edit runs, not when the table is built. A paste leaves it as it
// was, so the row's clipboard column has to repeat the same raw text, carriage returns included.
Edit pasted(std::string held) {
    return [held](rt::TextField& f, Clipboard& c) {
        c.held = held;
        rt::editText(f, rt::EditKey::Paste, rt::Selection::Collapse, &c);
    };
}
Edit replacedWhole(std::string text) {
    return [text](rt::TextField& f, Clipboard&) { rt::replaceAllText(f, text); };
}

const char* const kApostrophe = "\xE2\x80\x99";  // U+2019, three bytes

TEST(TextEditing, EachEditGivesTheTextCaretAndSelectionItShould) {
    using rt::EditKey;
    using rt::Selection;
    // By bytes, "i" is at 0, "t" at 1, the apostrophe at 2 to 4 and "s" at 5. Offset 5 is
    // therefore just after the apostrophe, and 3 is inside it.
    const std::string its = std::string("it") + kApostrophe + "s";  // it’s: 6 bytes
    struct Case {
        const char* what;
        Lines lines;
        std::string text;
        // The caret is the end that moves and the anchor the end that stays; equal values mean no
        // selection. Either may be the larger: 4 and 1, or 1 and 4, both select bytes 1 to 3, the
        // "bcd" of "abcdef".
        std::size_t caret, anchor;
        Edit edit;
        std::string text2;
        std::size_t caret2, anchor2;
        // Rows that leave this out expect an empty clipboard, so they also check that the edit
        // stored nothing there.
        std::string clipboard = "";
    };
    // Offsets count bytes of the result. Typing "asked" over bytes 3 to 6 puts the caret at 3 + 5
    // = 8. In a single-line field the carriage return is dropped and the newline becomes one
    // space, so the pasted "it\r\nrained\n" turns into the ten bytes "it rained " and the caret
    // goes from 5 to 15.
    const Case cases[] = {
        {"typing inserts at the caret", Lines::Single, "she sad", 6, 6, typed("i"), "she said", 7, 7},
        {"typing replaces the selection", Lines::Single, "he said that", 7, 3, typed("asked"), "he asked that", 8, 8},
        {"a backward selection is replaced alike", Lines::Single, "he said that", 3, 7, typed("asked"),
         "he asked that", 8, 8},
        {"carriage returns are dropped", Lines::Multi, "", 0, 0, typed("one\r\ntwo\r"), "one\ntwo", 7, 7},
        {"a newline becomes a space in a single-line field", Lines::Single, "", 0, 0, typed("one\ntwo"), "one two",
         7, 7},
        {"a newline stays in a multi-line field", Lines::Multi, "", 0, 0, typed("one\ntwo"), "one\ntwo", 7, 7},
        {"a paste into a single-line field is one line", Lines::Single, "that ", 5, 5, pasted("it\r\nrained\n"),
         "that it rained ", 15, 15, "it\r\nrained\n"},
        {"a paste replaces the selection", Lines::Single, "to go home", 10, 6, pasted("out"), "to go out", 9, 9,
         "out"},
        {"backspace deletes a multi-byte character whole", Lines::Single, its, 5, 5, key(EditKey::Backspace), "its",
         2, 2},
        {"delete takes a multi-byte character whole", Lines::Single, its, 2, 2, key(EditKey::Delete), "its", 2, 2},
        {"a caret inside a character counts as its start", Lines::Single, its, 3, 3, key(EditKey::Delete), "its", 2,
         2},
        {"backspace removes the selection only", Lines::Single, "abcdef", 4, 1, key(EditKey::Backspace), "aef", 1, 1},
        {"delete removes the selection only", Lines::Single, "abcdef", 1, 4, key(EditKey::Delete), "aef", 1, 1},
        {"backspace at the start changes nothing", Lines::Single, "abc", 0, 0, key(EditKey::Backspace), "abc", 0, 0},
        {"delete at the end changes nothing", Lines::Single, "abc", 3, 3, key(EditKey::Delete), "abc", 3, 3},
        {"left steps over a whole character", Lines::Single, its, 5, 5, key(EditKey::Left), its, 2, 2},
        {"right steps over a whole character", Lines::Single, its, 2, 2, key(EditKey::Right), its, 5, 5},
        {"left with a selection lands on its start", Lines::Single, "abcdef", 4, 1, key(EditKey::Left), "abcdef", 1,
         1},
        {"right with a selection lands on its end", Lines::Single, "abcdef", 1, 4, key(EditKey::Right), "abcdef", 4,
         4},
        {"shift-left extends the selection", Lines::Single, "abcdef", 4, 4, key(EditKey::Left, Selection::Extend),
         "abcdef", 3, 4},
        {"home and end", Lines::Single, "abcdef", 3, 3, key(EditKey::Home), "abcdef", 0, 0},
        {"shift-end selects to the end", Lines::Single, "abcdef", 2, 2, key(EditKey::End, Selection::Extend), "abcdef",
         6, 2},
        {"select all", Lines::Single, "abcdef", 2, 2, key(EditKey::SelectAll), "abcdef", 6, 0},
        {"copy keeps the text", Lines::Single, "abcdef", 4, 1, key(EditKey::Copy), "abcdef", 4, 1, "bcd"},
        {"cut removes what it copies", Lines::Single, "abcdef", 4, 1, key(EditKey::Cut), "aef", 1, 1, "bcd"},
        {"cut with nothing selected changes nothing", Lines::Single, "abc", 1, 1, key(EditKey::Cut), "abc", 1, 1},
        {"the whole text replaced, as a paste over all of it", Lines::Single, "old answer", 2, 2,
         replacedWhole("new\r\nanswer"), "new answer", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new field and clipboard for each row, so no text, caret or copied string carries over
        // and rows can be added or moved freely.
        Field f(c.lines);
        f.set(c.text, c.caret, c.anchor);
        c.edit(f.field(), f.clipboard);
        EXPECT_EQ(f.field().text(), c.text2);
        EXPECT_EQ(f.field().caret, c.caret2);
        EXPECT_EQ(f.field().selectionStart, c.anchor2);
        EXPECT_EQ(f.clipboard.held, c.clipboard);
    }
}

TEST(TextEditing, QueuedTypingTakesTheSamePathAsTheDevice) {
    // A tap gives the focus with the caret at the end; a shift-home then
    // selects everything, and the typed text, line break and all, replaces it.
    Field f(Lines::Single);
    // The point lies within the 300 by 30 field, so press and release together make the tap that
    // focuses it.
    f.run.stage->pointerDown(10, 10);
    f.run.stage->pointerUp(10, 10);
    // Typed text from the queue goes to the focused field, so the rest of the test means nothing
    // without the focus.
    ASSERT_EQ(f.run.stage->focusedField(), &f.field());
    // Extend moves the caret to 0 and leaves the anchor at the end, which selects the whole text.
    // Home needs no clipboard, so null is passed.
    rt::editText(f.field(), rt::EditKey::Home, rt::Selection::Extend, nullptr);
    rt::PlatformEvent typed;
    typed.type = rt::PlatformEvent::Type::TextInput;
    typed.text = "new\r\nstart";
    f.run.services.events.push(typed);
    f.run.stage->processEvents();
    // The result matches the table's rule for a single-line field: the carriage return is gone and
    // the newline is one space.
    EXPECT_EQ(f.field().text(), "new start");
}

// Enter goes to the focused editable field as its Enter event, besides the
// key handlers; a field hidden (its panel closed) loses the focus for good.
TEST(TextEditing, EnterGoesToTheFocusedFieldAndTheFocusFollowsTheField) {
    // The enters column is how often the field's own Enter handler should run for one key press.
    // The stage's key handler is expected to hear that press once in every row, whatever the field
    // does with it.
    struct Case {
        const char* what;
        const char* key;
        bool focused;
        bool hiddenAndShownAgain;
        int enters;
    };
    const Case cases[] = {
        {"Return in the focused field", "Return", true, false, 1},
        {"the keypad's Enter", "Keypad Enter", true, false, 1},
        {"another key", "Space", true, false, 0},
        {"Return with no field focused", "Return", false, false, 0},
        {"Return after the field was hidden and shown again", "Return", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Multi-line, because such a field does accept a newline as typed text; the last check
        // shows that Enter still does not insert one.
        Field f(Lines::Multi);
        int enters = 0;
        std::vector<std::string> keys;
        f.field().on(rt::EventType::Enter, "t", [&](rt::DisplayObject&) { ++enters; });
        f.run.stage->onKeyDown("t", [&](rt::KeyEvent& e) { keys.push_back(std::string(rt::keyName(e.key))); });
        if (c.focused) f.run.stage->clickObject(f.field());
        if (c.hiddenAndShownAgain) {
            f.field().setVisible(false);
            // A frame has to run while the field is hidden, so that the stage meets it in that
            // state. Showing it again afterwards does not bring the focus back, and the row
            // expects no Enter.
            rt::runFrame(*f.run.stage);
            f.field().setVisible(true);
        }
        rt::PlatformEvent e;
        e.type = rt::PlatformEvent::Type::KeyDown;
        // The key is made from its name and compared below by the name keyName() gives back, so a
        // new row must use exactly the spelling that keyName() returns.
        e.key = rt::keyFromName(c.key);
        f.run.services.events.push(e);
        f.run.stage->processEvents();
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(keys, std::vector<std::string>{c.key}) << "the key handlers hear every key";
        EXPECT_EQ(f.field().text(), "start") << "Enter types nothing, even in a multi-line field";
    }
}

}  // namespace
