#pragma once
// Web pages shown in the system's browser through SDL's URL opener, which
// hands the address to the system as one argument. No shell command is ever
// built from an address, and only absolute http and https addresses are
// opened at all (rt::isWebAddress).

#include <string>

#include "runtime/web_opener.h"

namespace rt::device {

class DeviceWebOpener final : public WebOpener {
public:
    void open(const std::string& url) override;
};

}  // namespace rt::device
