#pragma once
// The built default package, loaded once per test program. A package that
// fails to load fails the test that asked for it and yields an empty library.

#include <gtest/gtest.h>

#include <utility>

#include "content/package_loader.h"
#include "runtime/library.h"

namespace test_support {

inline const rt::Library& defaultPackage() {
    static const rt::Library library = [] {
        auto loaded = content::loadPackage(COURSE_DEFAULT_PACKAGE);
        if (!loaded) {
            ADD_FAILURE() << loaded.error().message;
            return rt::Library{};
        }
        return std::move(loaded).value();
    }();
    return library;
}

}  // namespace test_support
