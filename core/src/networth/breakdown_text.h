// The net-worth breakdown written straight as JSON text: the tree costs more to build, write
// and free than the calculation itself for a large portfolio.
#pragma once

#include <string>

#include "domain/networth.h"

namespace kwintar::networth {

// Keys written once each, as a tree's objects hold them: a breakdown with a repeated id (only a
// damaged database has one) is not written as text.
bool writableAsText(const domain::NetWorthResult& result);

// The breakdown as the tree of the seam would dump it, key for key (bond values included).
std::string breakdownText(const domain::NetWorthResult& result);

}  // namespace kwintar::networth
