#pragma once

#include "webproxy/webproxy.hpp"

#include <string>
#include <vector>

namespace webproxy {

/// The HTTP proxies among proxy URLs such as `http://user:password@host:port`, `direct://` or
/// `socks5://host:port`, up to the first direct connection. Without scheme it is HTTP, without port 80; user
/// and password are percent-decoded. Other kinds, and what isn't a URL with a host, are left out. Throws
/// fl::i18n::conversion_error for what isn't UTF-8.
std::vector<ProxyInfo> httpProxiesAmong(const std::vector<std::string>& urls);

}  // namespace webproxy
