#pragma once
// The keys' contract, for every platform's mapping of its native key codes
// to the runtime's keys. An implementation is a type with `pressed(key)`:
// the native event the platform gives for that key (on a US layout), mapped
// as its backend maps it; std::nullopt where the platform has no such key.
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Platform, KeyContract,
// ::testing::Types<...>).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/key.h"

template <class T>
struct KeyContract : ::testing::Test {
    T impl;
};

TYPED_TEST_SUITE_P(KeyContract);

TYPED_TEST_P(KeyContract, EveryNamedKeyRoundTrips) {
    std::size_t mapped = 0;
    for (rt::Key key : rt::namedKeys()) {
        SCOPED_TRACE(std::string(rt::keyName(key)));
        std::optional<rt::Key> got = this->impl.pressed(key);
        if (!got) continue;
        EXPECT_EQ(rt::keyName(*got), rt::keyName(key));
        ++mapped;
    }
    // Every key a keyboard has: the letters, digits, function keys, arrows
    // and the editing keys at least.
    EXPECT_GE(mapped, 60u);
}

REGISTER_TYPED_TEST_SUITE_P(KeyContract, EveryNamedKeyRoundTrips);
