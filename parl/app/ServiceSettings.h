#pragma once

#include <string>

// Where the maker's web service lives. The hosts are settings of the
// installation ("service.ini" in the working folder, section [Service]);
// the paths on them are fixed by the service.
std::string WebSiteAddress(); // e.g. "http://www.quorvellan.example", no trailing slash
