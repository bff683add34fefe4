#pragma once
// The clipboard's contract, for every platform's. An implementation is a
// type with `clipboard()` (an rt::Clipboard). Instantiate with
// INSTANTIATE_TYPED_TEST_SUITE_P(Platform, ClipboardContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <string>

#include "runtime/clipboard.h"

template <class T>
struct ClipboardContract : ::testing::Test {
    T impl;
};

TYPED_TEST_SUITE_P(ClipboardContract);

TYPED_TEST_P(ClipboardContract, GivesBackWhatWasPutOnIt) {
    rt::Clipboard& clipboard = this->impl.clipboard();
    for (const std::string text : {"caf\xC3\xA9 au lait", "", "two\nlines"}) {
        SCOPED_TRACE(text);
        clipboard.setText(text);
        EXPECT_EQ(clipboard.text(), text);
    }
}

REGISTER_TYPED_TEST_SUITE_P(ClipboardContract, GivesBackWhatWasPutOnIt);
