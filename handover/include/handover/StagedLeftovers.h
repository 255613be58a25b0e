#pragma once

#include <string>

namespace handover {

// Removes the copies an install leaves beside a target file, `fileName` in
// `folder`: that name followed by ".new-" or ".old-" and six characters.
// Other names stay.
void RemoveStagedLeftovers(const std::string& folder, const std::string& fileName);

} // namespace handover
