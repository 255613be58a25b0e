#pragma once

#include <string>
#include <string_view>

namespace course {

// The 39 phones of the recogniser's en-us acoustic model, the alphabet of
// its pronouncing dictionary (stress marks are not used).
bool IsPhone(std::string_view phone);
// "AA AE ... ZH", for messages.
std::string PhoneListText();

} // namespace course
