#pragma once
// The maker's web pages are opened in the system browser. Only an absolute
// http or https address with a host is ever handed to the opener.

#include <string_view>

namespace shell {

// True for "http://host..." or "https://host..." (scheme in any case), with no
// blank or control character anywhere.
bool isWebAddress(std::string_view address);

}  // namespace shell
