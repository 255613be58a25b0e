#pragma once

#include <string>

// The demo course as the build lays it out for the engine: the acoustic
// model's manifest and each lesson's compiled context. The including target
// defines QUORVELLAN_BUILT_DATA_DIR.

inline std::string ModelPath()
{
    return std::string(QUORVELLAN_BUILT_DATA_DIR) + "/acmod3_800_enu_gen_car_f16_v3_1_0.dat";
}

inline std::string LessonContext(int lesson)
{
    return std::string(QUORVELLAN_BUILT_DATA_DIR) + "/context/zel_" + std::to_string(lesson) + ".fcf";
}
