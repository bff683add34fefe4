#pragma once
// The image decoder's contract, for every platform's. An implementation is a
// type with a member `decoder` (an rt::ImageDecoder) and `path`, a PNG file
// of the 2x2 picture kPicture. Instantiate with
// INSTANTIATE_TYPED_TEST_SUITE_P(Platform, ImageDecoderContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/image_decoder.h"

namespace contracts {
// Opaque red, half-transparent green, clear, opaque blue, premultiplied ARGB.
constexpr std::uint32_t kPicture[] = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFF0000FFu};
}  // namespace contracts

template <class T>
struct ImageDecoderContract : ::testing::Test {
    T impl;
};

TYPED_TEST_SUITE_P(ImageDecoderContract);

TYPED_TEST_P(ImageDecoderContract, GivesPremultipliedPixelsRowByRowOrAnError) {
    rt::ImageDecoder& decoder = this->impl.decoder;
    auto image = decoder.decode(this->impl.path);
    ASSERT_TRUE(image) << image.error().message;
    ASSERT_EQ(image.value().width, 2);
    ASSERT_EQ(image.value().height, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.value().pixels[i], contracts::kPicture[i]) << "pixel " << i;
    EXPECT_FALSE(decoder.decode("no/such/picture.png"));
}

REGISTER_TYPED_TEST_SUITE_P(ImageDecoderContract, GivesPremultipliedPixelsRowByRowOrAnError);
