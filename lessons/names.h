#pragma once
// The lesson player's names: the instances it addresses, the frame actions
// it binds and the args they read. The player, its start-up checks, the
// content builder and the tests spell them from here, and nowhere else.
//
// Every path is dotted and starts below the root timeline. The tables of the
// course (which lines make a lesson, which track carries them, the cue
// figures, the delay stretches) are in line_table.h, narration_tracks.h and
// auto_advance.h.

#include <array>
#include <string_view>

namespace lessons {

// --- instances on the root timeline ---------------------------------------------
// The dialogue lines: one frame per line.
inline constexpr std::string_view kLinesPath = "txtcon";
// The speaker's picture: one labelled frame per speaker.
inline constexpr std::string_view kSpeakersPath = "persons";
// The lesson title: frame n shows lesson n's title.
inline constexpr std::string_view kTitlePath = "lessontitel";
// The delay setting: the label of its current frame, "t1".."t4" or none.
inline constexpr std::string_view kDelaySettingPath = "timerr";
// The delay itself, inside the setting.
inline constexpr std::string_view kDelayName = "delaytime";
inline constexpr std::string_view kDelayPath = "timerr.delaytime";
// The four narration tracks, in the order of the lines they carry.
inline constexpr std::array<std::string_view, 4> kTrackNames{"mysound", "mysound2", "mysound3", "mysound4"};

// --- frame actions and their args -----------------------------------------------
inline constexpr std::string_view kLineAction = "lessons.line";  // every frame of txtcon
inline constexpr std::string_view kSpeakerArg = "speaker";       // lessons.line: a label of persons
inline constexpr std::string_view kTrackRestAction = "lessons.trackRest";  // frame 1 of each track
inline constexpr std::string_view kCueAction = "lessons.cue";              // each cue frame
inline constexpr std::string_view kDelayRestAction = "lessons.delayRest";  // frame 1 of delaytime
inline constexpr std::string_view kDelayEndAction = "lessons.delayEnd";    // each stretch's end frame

}  // namespace lessons
