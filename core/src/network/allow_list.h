// The hosts from which the user's own price sources may be read.
#pragma once

#include <string_view>

namespace kwintar::network {

// True when the host, compared in lower case, is the spreadsheet service's document host
// (a configuration value the page passes), or, with allowTestHosts, a name of one or more
// letter-digit-hyphen labels whose last label is "test". The host is bare, without a port.
bool isAllowedSourceHost(std::string_view host, std::string_view documentHost, bool allowTestHosts);

}  // namespace kwintar::network
