#pragma once
// The slide decks: one clip per deck, one frame per slide. A deck never
// plays: it rests on one slide and moves one slide at a time, forward by its
// controls or by a turn frame of the grammar narration, back by its
// previous-slide control, or to slide 1 when its stage closes.
//
// Every slide carries `grammar.slide`. Entering a slide, whichever way,
// starts the narration segment of that slide from its beginning and stops
// the clip of a neighbouring slide that belongs to another clip, so that the
// clip speaking is always the one of the slide on show.
//
// The controls are clips without actions of their own: `startg` on slide 1,
// `nextgarmar6` on slides 2 onward and `Prevgarmar6` on slides 3 onward, each
// one instance across its slides so that it keeps the handler its first
// slide gives it.

#include <array>
#include <string_view>

#include "grammar/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
}

namespace grammar {

enum class DeckControl { None, Start, Next, Previous };

// The control that a slide gives its click handler, the same in every deck.
constexpr DeckControl controlWiredOn(int slide) {
    switch (slide) {
        case 1: return DeckControl::Start;
        case 2: return DeckControl::Next;
        case 3: return DeckControl::Previous;
        default: return DeckControl::None;
    }
}

struct Deck {
    std::string_view name;
    int slides = 0;
};

inline constexpr std::array<Deck, 6> kDecks{{
    {"gramar1", 14},
    {"gramar2", 3},
    {"gramar3", 8},
    {"gramar4", 4},
    {"gramar5", 4},
    {"gramar6", 3},
}};

// What entering a slide does to the narration. An empty label starts the
// clip from frame 2; an empty clip starts or stops nothing.
struct SlideRow {
    std::string_view deck;
    int slide = 0;
    std::string_view startClip;
    std::string_view startLabel;
    std::string_view stopClip;
    int stopFrame = 0;  // where the stopped clip rests
    // The segment of startClip that the slide speaks, 1-based, where the
    // clip's turn frames step this deck (decks 1, 5 and 6); 0 where they
    // step another deck and the slide only borrows the clip.
    int segment = 0;
};

inline constexpr std::array<SlideRow, 36> kSlides{{
    {"gramar1", 1, "", "", "", 0, 0},
    {"gramar1", 2, "l1", "", "", 0, 1},
    {"gramar1", 3, "l1", "l1", "l2", 1, 2},
    {"gramar1", 4, "l2", "l1", "l1", 1, 1},
    {"gramar1", 5, "l2", "l2", "l3", 1, 2},
    {"gramar1", 6, "l3", "l1", "l2", 1, 1},
    {"gramar1", 7, "l3", "l2", "", 0, 2},
    {"gramar1", 8, "l3", "l3", "l4p1", 1, 3},
    {"gramar1", 9, "l4p1", "l1", "l3", 1, 1},
    {"gramar1", 10, "l4p1", "l2", "l4p2", 2, 2},
    {"gramar1", 11, "l4p2", "l1", "l4p1", 2, 1},
    {"gramar1", 12, "l4p2", "l2", "", 0, 2},
    {"gramar1", 13, "l4p2", "l3", "", 0, 3},
    {"gramar1", 14, "l4p2", "l4", "", 0, 4},

    {"gramar2", 1, "", "", "", 0, 0},
    {"gramar2", 2, "l2", "", "", 0, 0},
    {"gramar2", 3, "l2", "l1", "", 0, 0},

    {"gramar3", 1, "", "", "", 0, 0},
    {"gramar3", 2, "l3", "", "", 0, 0},
    {"gramar3", 3, "l3", "l1", "", 0, 0},
    {"gramar3", 4, "l3", "l2", "", 0, 0},
    {"gramar3", 5, "l3", "l3", "", 0, 0},
    {"gramar3", 6, "l3", "l4", "", 0, 0},
    {"gramar3", 7, "l3", "l5", "", 0, 0},
    {"gramar3", 8, "l3", "l6", "", 0, 0},

    {"gramar4", 1, "", "", "", 0, 0},
    {"gramar4", 2, "l4p1", "", "", 0, 0},
    {"gramar4", 3, "l4p1", "l1", "", 0, 0},
    {"gramar4", 4, "l4p1", "l2", "", 0, 0},

    {"gramar5", 1, "", "", "", 0, 0},
    {"gramar5", 2, "l5", "", "", 0, 1},
    {"gramar5", 3, "l5", "l1", "", 0, 2},
    {"gramar5", 4, "l5", "l2", "", 0, 3},

    {"gramar6", 1, "", "", "", 0, 0},
    {"gramar6", 2, "l6", "", "", 0, 1},
    {"gramar6", 3, "l6", "l2", "", 0, 2},
}};

constexpr const Deck* findDeck(std::string_view name) {
    for (const Deck& deck : kDecks)
        if (deck.name == name) return &deck;
    return nullptr;
}

// The row of a deck's slide, or null.
constexpr const SlideRow* findSlide(std::string_view deck, int slide) {
    for (const SlideRow& row : kSlides)
        if (row.deck == deck && row.slide == slide) return &row;
    return nullptr;
}

// Every slide of every deck has its row, in deck order.
constexpr bool slideTableComplete() {
    std::size_t at = 0;
    for (const Deck& deck : kDecks)
        for (int n = 1; n <= deck.slides; ++n, ++at)
            if (at >= kSlides.size() || kSlides[at].deck != deck.name || kSlides[at].slide != n) return false;
    return at == kSlides.size();
}
static_assert(slideTableComplete(), "kSlides must list every slide of every deck, in order");

// One slide forward or back, leaving the deck stopped. On the last slide, or
// on slide 1 going back, nothing moves and nothing runs.
void stepForward(rt::Clip& deck);
void stepBack(rt::Clip& deck);

// `grammar.slide`: the deck's action on every slide (the deck is the clip
// whose frame was entered; its instance name picks the table).
void slide(rt::Clip& deck, const rt::FrameAction& action);

}  // namespace grammar
