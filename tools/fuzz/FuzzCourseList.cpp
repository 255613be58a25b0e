// Fuzz target of the course list reader: whatever the file holds, the titles
// are lines (less one CR of a CR LF end), none empty, at most as many as
// asked for.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/CourseListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInputFile("course_list.txt", data, size);
    for (const std::size_t most : {std::size_t{60}, std::size_t{3}}) {
        const auto titles = ReadCourseTitles("course_list.txt", most);
        fuzz::Require(titles.size() <= most);
        if (!titles.empty()) {
            fuzz::Reached();
        }
        for (const std::u16string& title : titles) {
            fuzz::Require(!title.empty() && title.find(u'\n') == std::u16string::npos);
        }
    }
    return 0;
}
