#pragma once
// Installs the application shell: binds its frame-action names and declares
// what it needs of the content.

#include <string>

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace shell {

// The application's only settings: the maker's two web pages.
struct Settings {
    std::string socialPageUrl;
    std::string websiteUrl;
};

void install(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings);

}  // namespace shell
