#pragma once

#include <cstddef>
#include <string>

namespace handover {

// How many characters make a staged copy's name unique (mkostemp's XXXXXX).
constexpr std::size_t kStagedUniqueLength = 6;

// The copies an install puts beside a target: the target's name followed by
// ".new-" (the staged copy, named by platform::StageFileCopy) or ".old-" (the
// old target kept until the install ends) and the same six characters.
std::string StagedName(const std::string& target, const std::string& unique);
std::string KeptOldName(const std::string& target, const std::string& unique);
// The six characters that end a staged copy's name.
std::string UniqueOfStaged(const std::string& staged);
// The name beside a staged copy under which its target's old file is kept.
std::string KeptOldBesideStaged(const std::string& staged);

// Removes the copies an install leaves beside a target file, `fileName` in
// `folder`. Other names stay.
void RemoveStagedLeftovers(const std::string& folder, const std::string& fileName);

} // namespace handover
