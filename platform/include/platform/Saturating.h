#pragma once

#include <limits>
#include <type_traits>

// Arithmetic for stored counts: a count that reaches its type's limit stays
// there instead of wrapping to a negative or small number. Any thread.
namespace platform {

template <typename Integer>
constexpr Integer SaturatingAdd(Integer value, Integer amount)
{
    static_assert(std::is_integral_v<Integer>);
    Integer sum{};
    if (!__builtin_add_overflow(value, amount, &sum)) {
        return sum;
    }
    return amount > 0 ? std::numeric_limits<Integer>::max() : std::numeric_limits<Integer>::min();
}

template <typename Integer>
constexpr void SaturatingIncrement(Integer& count)
{
    count = SaturatingAdd(count, Integer{1});
}

} // namespace platform
